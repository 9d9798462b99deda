#pragma once

#include <QString>

// The player only ever plays audio, so GStreamer's registry holds hundreds of element factories
// (video filters and sinks, encoders, muxers, payloaders) that no pipeline of ours can plug.
// Each costs memory from start to end, and every factory decodebin may plug gets its caps
// parsed at the first open. Dropping them from the registry of this process changes nothing
// on disk and nothing that plays.
namespace UnusedElements {

// True for a factory's klass ("Codec/Encoder/Video", ...) that audio playback never plugs.
// Anything naming audio stays (wavenc records our own output); demuxers, decoders, parsers
// and depayloaders stay, so a file with a video stream opens as before.
bool unused(const QString& klass);
// True for the factory `name` of klass that drop() removes: the unused ones but the muxer the
// show is recorded with.
bool dropped(const QString& name, const QString& klass);

// Removes the unused factories from the process's registry, after starting GStreamer; returns
// how many went. Call before the first pipeline is built.
int drop();

} // namespace UnusedElements
