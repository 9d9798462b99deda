#pragma once

#include "locations/EntryFolder.h"
#include "platform/SpeechEngine.h"
#include "player/ShowState.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRules.h"
#include "settings/ShowSettings.h"

#include <QDir>

// What the composition root owns and the windows show: the show's state, the playlist, the
// jingles, the settings values with the installed voices, and the folder entries lead from.
struct ShowData
{
    ShowState state;
    PlaylistModel playlist{maxEntries};
    PlaylistModel jingles;
    ShowSettings settings{SpeechEngine::installedVoices(), jingles};
    EntryFolder folder{QDir::currentPath()};
};
