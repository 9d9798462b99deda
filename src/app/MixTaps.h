#pragma once

#include "platform/OutputTap.h"

#include <memory>

// An output has one mix tap, and the recording and the broadcast each want one of their own:
// the tap handed to an output feeds both, and either can come and go beneath it without the
// output being tapped anew, so that starting one never costs the other a buffer.
class MixTaps
{
public:
    enum class Use
    {
        Record,
        Broadcast
    };

    explicit MixTaps(int outputs);

    // For output index, whatever is set on it now; safe on any thread.
    OutputTap tap(int index) const;
    // Once it returns, the tap replaced is not called any more.
    void set(Use use, int index, OutputTap tap);
    // Whether any output has a tap set: else the outputs need none.
    bool any() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
