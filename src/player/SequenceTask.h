#pragma once

#include <coroutine>
#include <exception>

// A playback sequence as a coroutine that starts at once and frees itself when it ends.
// Whoever holds its handle at a wait may destroy it there instead of resuming it.
struct SequenceTask
{
    struct promise_type
    {
        SequenceTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};
