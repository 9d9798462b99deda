/*
 * Decides whether the playlist window docks and where it goes: place() compares the two top-left
 * corners once and derives the caption and the position from that answer.
 */
#include "player/Docking.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Docking {

bool withinCapture(QPoint playlistTopLeft, QPoint playerTopLeft)
{
    return std::abs(playlistTopLeft.x() - playerTopLeft.x()) < captureDistance &&
           std::abs(playlistTopLeft.y() - playerTopLeft.y()) < captureDistance;
}

QPoint dockedTopLeft(const QRect& playerFrame)
{
    // QRect::bottom() is top + height - 1, one unit short of the row below the frame, so the sum
    // is written out.
    return {playerFrame.left(), playerFrame.top() + playerFrame.height()};
}

QString caption(bool docked)
{
    return docked ? u"   Playlist"_s : u"   Playlist Window"_s;
}

Placement place(const QRect& playerFrame, QPoint playlistTopLeft)
{
    const bool docked = withinCapture(playlistTopLeft, playerFrame.topLeft());
    return {docked, caption(docked), docked ? dockedTopLeft(playerFrame) : playlistTopLeft};
}

} // namespace Docking
