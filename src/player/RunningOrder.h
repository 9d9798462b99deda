#pragma once

class PlaylistModel;
class QObject;
class ShowState;

// The running order changed while the show runs: the show's current index follows the entry
// it names, so the show goes on after that entry in its new place.
namespace RunningOrder {

// Until context is destroyed, every move in the playlist moves i along.
void follow(const PlaylistModel& playlist, ShowState& state, const QObject& context);

} // namespace RunningOrder
