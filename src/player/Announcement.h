#pragma once

#include <QString>

class IMediaPlayer;
class ISpeechCharacter;
class IPlaylist;
class ISettingsValues;
struct PlayerState;

// The phrase spoken before each track: phrase 1, artist, phrase 2, title, each part joined by
// one blank whatever it holds.
namespace Announcement {

QString tagPhrase(const QString& txt1, const QString& author, const QString& txt2,
                  const QString& title);
// From a display name split at its dashes; empty when the name gives no artist and title.
QString namePhrase(const QString& txt1, const QString& displayName, const QString& txt2);
QString fileNamePhrase(const QString& txt1, const QString& path);

} // namespace Announcement

// Queues the announcement of entry i. The first failure while tags are read switches tag
// reading off for the rest of the run; with tags off, a failure only skips the announcement.
void AnnounceTrack(PlayerState& state, const IMediaPlayer& mp1, ISpeechCharacter& spk,
                   const IPlaylist& playlist, const ISettingsValues& values);
