#pragma once

#include <QString>

// Modal message boxes that tell the user of a failure.
class IMessages
{
public:
    virtual ~IMessages() = default;

    // A message with the warning icon and one OK button; returns when the user closed it.
    virtual void warning(const QString& title, const QString& text) = 0;
};
