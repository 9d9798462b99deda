#pragma once

#include "FakeMediaPlayer.h"

#include "locations/EntryFolder.h"
#include "player/ShowState.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRules.h"
#include "settings/ShowSettings.h"
#include "ui/frmMain.h"
#include "ui/frmSetup.h"

#include <QDir>

// The player window and the settings window over a fake player, wired to each other as the
// program wires them, with the data they show.
struct TestWindows
{
    explicit TestWindows(QList<Voice> voices = {}) : settings(std::move(voices), jingles)
    {
        main.setSetupWindow(setup);
    }

    FakeMediaPlayer mp1;
    ShowState state;
    PlaylistModel playlist{maxEntries};
    PlaylistModel jingles;
    ShowSettings settings;
    EntryFolder folder{QDir::currentPath()};
    frmMain main{mp1};
    frmSetup setup{main, state, playlist, jingles, settings, folder};
};
