/*
 * Turns a mouse drag into a scroll position that wraps within 0..n-1: with n = 10, dragging 450
 * pixels right from 2 gives -1, then 9.
 */
#include "player/DisplayDrag.h"

#include <cmath>

namespace DisplayDrag {

int draggedPosition(int oldC, double dx, int n)
{
    const long long d = std::llrint(dx / pixelsPerCharacter);
    long long c = (oldC - d) % n;
    if (c < 0)
        c += n;
    return static_cast<int>(c);
}

} // namespace DisplayDrag
