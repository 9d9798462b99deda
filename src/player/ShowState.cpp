/*
 * Keeps the current entry in step with Stop and list moves, and moves the display text; a hold
 * saves the origin that drags measure from and blocks scrolling until release.
 */
#include "player/ShowState.h"

#include "player/DisplayDrag.h"
#include "playlist/EntryMove.h"

#include <cmath>

namespace {
constexpr double scrollTick = 0.2;
constexpr double dragTick = 0.01;
} // namespace

void ShowState::stopped()
{
    m_stopit = true;
    // The first entry too: Play starts it again.
    if (m_i >= 0)
        --m_i;
}

void ShowState::entryMoved(int from, int to)
{
    m_i = static_cast<std::int16_t>(indexAfterMove(m_i, from, to));
}

void ShowState::scrollStep()
{
    if (!m_si)
        ++m_c;
}

void ShowState::holdDisplay(double x)
{
    m_si = true;
    m_RefTime = dragTick;
    m_OldC = m_c;
    m_OldX = static_cast<std::int32_t>(std::nearbyint(x));
}

void ShowState::dragDisplay(double x, Qt::MouseButtons buttons)
{
    // An exact match: left pressed together with another button drags nothing.
    if (buttons != Qt::LeftButton)
        return;
    const int n = static_cast<int>(m_TextToShow.size());
    if (n == 0)
        return;
    // Measured from where the hold began, not from the last move, so rounding does not add up.
    m_c = DisplayDrag::draggedPosition(m_OldC, x - m_OldX, n);
}

void ShowState::releaseDisplay()
{
    m_si = false;
    m_RefTime = scrollTick;
}
