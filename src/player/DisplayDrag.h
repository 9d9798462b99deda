#pragma once

#include "player/PlayerState.h"

#include <Qt>

// Holding and dragging the scrolling display with the mouse. The handlers only change the
// state fields; the sequencer draws the result at its next step.
namespace DisplayDrag {

inline constexpr double pixelsPerCharacter = 150.0;

// x is the mouse position in pixels from the display's left edge.
void press(PlayerState& s, double x);
void move(PlayerState& s, double x, Qt::MouseButtons buttons);
void release(PlayerState& s);

// The scroll position for a drag of dx pixels from anchor oldC over a text of length n;
// n must be above 0.
int draggedPosition(int oldC, double dx, int n);

} // namespace DisplayDrag
