#pragma once

#include <QString>
#include <QStringList>

// Which jingle plays at the next track change: the list in order, from the top again after
// its last. The list is read afresh at each use, so it may change between jingles.
class JingleCycle
{
public:
    // Empty when there are no jingles.
    QString next(const QStringList& jingles);
    // The one next() gives next, without moving on.
    QString upcoming(const QStringList& jingles) const;

private:
    qsizetype m_next = 0;
};
