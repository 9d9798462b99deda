#pragma once

#include "FakeMediaPlayer.h"
#include "ShowData.h"

#include "ui/frmMain.h"
#include "ui/frmSetup.h"

// The player window and the settings window over a fake player, wired to each other as the
// program wires them, with the data they show.
struct TestWindows : ShowData
{
    TestWindows() { main.setSetupWindow(setup); }

    FakeMediaPlayer mp1;
    frmMain main{mp1};
    frmSetup setup{main, state, playlist, jingles, settings, folder};
};
