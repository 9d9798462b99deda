#pragma once

#include "platform/SpokenName.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class IMediaPlayer;
class ISpeechCharacter;
class IPlaylist;
class ISettingsValues;
class ShowState;
class TemplateCycle;
namespace AnnouncementValues {
struct Entry;
}

// The phrase spoken before each track: phrase 1, artist, phrase 2, title, each part joined by
// one blank whatever it holds; or, when the user has written templates, one of them filled in
// with what is known of the track. Names are spoken as SpokenName makes them: cleaned up, with
// the pronunciation list applied, symbols read as the voice's language reads them and no longer
// than its cap.
namespace Announcement {

struct TrackNames
{
    QString artist;
    QString title;
};

// The names of a track, as the announcement speaks them and the desktop shows them: the tags
// when they name an artist (nullopt: tags are not read), else the display name split at its
// dashes when that gives both, else the location's name, the one the playlist shows for it,
// as the title alone.
TrackNames names(const std::optional<TrackNames>& tags, const QString& displayName,
                 const QString& location);

// Phrase 1, artist, phrase 2 and title; for names without an artist, phrase 1 and the title.
QString phrase(const QString& txt1, const TrackNames& names, const QString& txt2,
               const NameReading& said = {});

} // namespace Announcement

// Artist and title of entry i as the announcement finds them: from mp1's tags while they are
// read, else from the display name, else the file name as the title.
Announcement::TrackNames announcedNames(const ShowState& state, const IMediaPlayer& mp1,
                                        const IPlaylist& playlist);

// The text that announces entry k of the playlist: with templates, the one next in turn filled
// in with the entry's values (the turn stays where it is); without, the phrase of its names.
// Relative entries lead from folder; readTags: the neighbours are named by their tags.
QString announcementText(const ISettingsValues& settings, const TemplateCycle& turn,
                         const IPlaylist& playlist, const QString& folder, bool readTags, int k,
                         const AnnouncementValues::Entry& entry, QTime time);

// The announcement of entry k as the show speaks it next, its tags read from its file rather
// than from a player: what "Test voice" says, and what an announcement made ahead is made of.
QString upcomingAnnouncement(const ShowState& state, const IPlaylist& playlist,
                             const ISettingsValues& settings, const QString& folder, int k,
                             QTime time);

// Queues the announcement of entry i in the voice of the settings and moves the templates' turn
// on. The first failure while tags are read switches tag reading off for the rest of the run;
// with tags off, a failure only skips the announcement. Relative neighbours lead from
// entryFolder; time is the time of day it tells.
void AnnounceTrack(ShowState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& settings,
                   const QString& entryFolder = {}, QTime time = QTime::currentTime());

// Readies the voice at start-up: loads the character that ag names and silences it.
void prepareCharacter(ISpeechCharacter& spk, const ShowState& state);
