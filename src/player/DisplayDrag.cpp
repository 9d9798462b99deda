#include "player/DisplayDrag.h"

#include <cmath>

namespace DisplayDrag {

void press(PlayerState& s, double x)
{
    s.si = true;
    s.RefTime = 0.01;
    s.OldC = s.c;
    s.OldX = static_cast<std::int32_t>(std::nearbyint(x));
}

void move(PlayerState& s, double x, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    const int n = static_cast<int>(s.TextToShow.size());
    if (n == 0)
        return;
    s.c = draggedPosition(s.OldC, x - s.OldX, n);
}

void release(PlayerState& s)
{
    s.si = false;
    s.RefTime = 0.2;
}

int draggedPosition(int oldC, double dx, int n)
{
    const long long d = std::llrint(dx / pixelsPerCharacter);
    long long c = (oldC - d) % n;
    if (c < 0)
        c += n;
    return static_cast<int>(c);
}

} // namespace DisplayDrag
