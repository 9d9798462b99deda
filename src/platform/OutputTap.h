#pragma once

#include <functional>

// One buffer of sound as an output hands it to a tap: its GStreamer buffer and caps (see
// GstSupport.h).
struct TappedSound;
using OutputTap = std::function<void(const TappedSound&)>;
