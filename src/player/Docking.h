#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// Where the playlist window belongs relative to the player window. All values are twips;
// rectangles and corners are outer frames, caption and borders included.
namespace Docking {

// On each axis the two top-left corners must lie closer than this for the window to dock.
inline constexpr int captureDistance = 2000;

struct Placement
{
    bool docked = false;
    QString caption;
    // Where the playlist window goes when docked; its own corner otherwise.
    QPoint topLeft;

    friend bool operator==(const Placement&, const Placement&) = default;
};

bool withinCapture(QPoint playlistTopLeft, QPoint playerTopLeft);
// Directly below the player: its left, its top plus its outer height.
QPoint dockedTopLeft(const QRect& playerFrame);
QString caption(bool docked);
Placement place(const QRect& playerFrame, QPoint playlistTopLeft);

} // namespace Docking
