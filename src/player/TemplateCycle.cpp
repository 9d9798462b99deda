/*
 * Chooses a list position from the last one used and a number drawn in advance, so next() repeats
 * its answer until use() moves on.
 */
#include "player/TemplateCycle.h"

TemplateCycle::TemplateCycle(quint32 seed) : m_random(seed), m_draw(m_random.generate()) {}

int TemplateCycle::next(qsizetype count, bool random) const
{
    if (count <= 0)
        return -1;
    const int n = static_cast<int>(count);
    const bool after = m_last >= 0 && m_last < n;
    if (!random)
        return after ? (m_last + 1) % n : 0;
    // A single template has to repeat, and the n - 1 below would make its modulo divide by zero.
    if (!after || n == 1)
        return static_cast<int>(m_draw % static_cast<quint32>(n));
    // One of the others, each as likely.
    return (m_last + 1 + static_cast<int>(m_draw % static_cast<quint32>(n - 1))) % n;
}

void TemplateCycle::use(qsizetype count, bool random)
{
    if (count <= 0)
        return;
    // Chosen with the old draw, before a new one replaces it.
    m_last = next(count, random);
    if (random)
        m_draw = m_random.generate();
}
