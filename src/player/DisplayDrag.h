#pragma once

// The arithmetic of dragging the held display with the mouse.
namespace DisplayDrag {

inline constexpr double pixelsPerCharacter = 150.0;

// The scroll position for a drag of dx pixels from anchor oldC over a text of length n;
// n must be above 0.
int draggedPosition(int oldC, double dx, int n);

} // namespace DisplayDrag
