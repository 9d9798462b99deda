#pragma once

#include <QColor>
#include <QIcon>

// The transport buttons' symbols and the playlist's mark of an entry not announced, drawn here:
// the desktop theme's would load the image format plugins for a few small shapes.
namespace MediaIcons {

enum class Symbol
{
    Play,
    Stop,
    SkipBackward,
    SkipForward,
    Muted
};

// The symbol in the colour, on a transparent ground.
QIcon icon(Symbol symbol, const QColor& color);

} // namespace MediaIcons
