#pragma once

#include "platform/ShowBroadcast.h"

#include <QString>

// What the broadcast window may do with the show's broadcast.
class IBroadcastControl
{
public:
    virtual ~IBroadcastControl() = default;

    virtual void startBroadcast(const ShowBroadcast::Options& options) = 0;
    virtual void stopBroadcast() = 0;
    // From a start until a stop, through every retry and failure.
    virtual bool broadcasting() const = 0;
    virtual QString broadcastStatus() const = 0;
};
