/*
 * Steps through a jingle list given afresh at each call, keeping only the index of the next one.
 */
#include "player/JingleCycle.h"

QString JingleCycle::next(const QStringList& jingles)
{
    if (jingles.isEmpty())
        return {};
    // Also catches a list that has become shorter since the last call.
    if (m_next >= jingles.size())
        m_next = 0;
    return jingles.at(m_next++);
}

QString JingleCycle::upcoming(const QStringList& jingles) const
{
    if (jingles.isEmpty())
        return {};
    return jingles.at(m_next < jingles.size() ? m_next : 0);
}
