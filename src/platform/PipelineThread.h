#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// Runs one pipeline's state changes and seeks, in the order asked, on a thread of its own.
//
// A sound server that has stopped (or stalls) keeps a state change of its sink waiting until
// the server answers again or libpulse gives up; here that holds this thread, never the
// caller's, who waits for a job at most as long as it chooses. Replies from jobs reach the
// owner on its own thread, and none once this thread's owner is gone.
class PipelineThread
{
public:
    using Job = std::function<void()>;

    explicit PipelineThread(QObject* owner);
    // Lets the queued jobs run to their end; waits for them while they make headway, never for
    // a stuck one.
    ~PipelineThread();
    PipelineThread(const PipelineThread&) = delete;
    PipelineThread& operator=(const PipelineThread&) = delete;

    // Queues job after every job posted before it; the result names it for waitFor.
    quint64 post(Job job);
    // Waits at most bound for the job to have run; true when it has.
    bool waitFor(quint64 ticket, std::chrono::milliseconds bound);
    // True when every job posted has run.
    bool idle() const;

    // For jobs to hold: runs a function on the owner's thread, unless the owner is gone by then.
    using Reply = std::function<void(std::function<void()>)>;
    Reply replies() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
