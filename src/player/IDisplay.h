#pragma once

#include "platform/FileFailure.h"

#include <QString>

// What the sequencer needs of the player window besides the state fields.
class IDisplay
{
public:
    virtual ~IDisplay() = default;

    virtual void setDisplayText(const QString& text) = 0;
    // The west-east pointer over the display, once a long text has scrolled.
    virtual void setScrollPointer() = 0;
    // The modal "File not found" message, with the reason where it is known; returns when the
    // user has dismissed it. A failure while the message is up adds its file to it.
    virtual void showFileError(const QString& path, FileFailure::Reason reason) = 0;
    // True while a modal window opened after the sequence started is still open.
    virtual bool held() const = 0;
    // Called when a sequence starts, so held() knows which modal window it started under.
    virtual void sequenceStarted() = 0;
};
