#pragma once

#include <QRect>

class QWidget;

// What the settings window needs of the player window; the player window implements it.
class IPlayerWindow
{
public:
    virtual ~IPlayerWindow() = default;

    virtual QWidget* playerWidget() = 0;
    // Outer frame of the player window, caption and borders included, in pixels.
    virtual QRect playerFrame() const = 0;
    // The PL toggle chkPL; changing its value runs its click handler.
    virtual bool plToggle() const = 0;
    virtual void setPlToggle(bool on) = 0;
    virtual void aboutbox() = 0;
};
