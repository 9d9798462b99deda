#pragma once

#include "platform/Pronunciations.h"

#include <QList>
#include <QString>

class IMediaPlayer;
class ISpeechCharacter;
class IPlaylist;
class ISettingsValues;
class ShowState;

// The phrase spoken before each track: phrase 1, artist, phrase 2, title, each part joined by
// one blank whatever it holds. Artist and title are spoken as SpokenName makes them: with the
// pronunciation list applied and no longer than its cap.
namespace Announcement {

QString tagPhrase(const QString& txt1, const QString& author, const QString& txt2,
                  const QString& title, const QList<Pronunciation>& said = {});
// From a display name split at its dashes; empty when the name gives no artist and title.
QString namePhrase(const QString& txt1, const QString& displayName, const QString& txt2,
                   const QList<Pronunciation>& said = {});
// The name a location gives when neither tags nor the display name do: friendly of it, the
// name the playlist shows for it.
QString fileName(const QString& location);
QString fileNamePhrase(const QString& txt1, const QString& location,
                       const QList<Pronunciation>& said = {});

struct TrackNames
{
    QString artist;
    QString title;
};

} // namespace Announcement

// Artist and title of entry i as the announcement finds them: from the tags while they are
// read, else from the display name, else the file name as the title.
Announcement::TrackNames announcedNames(const ShowState& state, const IMediaPlayer& mp1,
                                        const IPlaylist& playlist);

// Queues the announcement of entry i in the voice of the settings. The first failure while tags are
// read switches tag reading off for the rest of the run; with tags off, a failure only skips the
// announcement.
void AnnounceTrack(ShowState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& values);

// Readies the voice at start-up: loads the character that ag names and silences it.
void prepareCharacter(ISpeechCharacter& spk, const ShowState& state);
