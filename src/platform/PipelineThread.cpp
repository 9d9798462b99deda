/*
 * Runs posted jobs one at a time on a detached thread. The thread and the reply functions share
 * ownership of the state, so both may outlive the PipelineThread object. Two counters, jobs posted
 * and jobs done, serve as tickets and as the measure of headway, and one mutex guards them
 * together with the queue and the owner pointer.
 */
#include "platform/PipelineThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The owner's end waits for the jobs left while they make headway: a job that takes longer
// than this is left to finish alone.
constexpr auto FinishWait = 100ms;

} // namespace

struct PipelineThread::Shared
{
    std::mutex mutex;
    // Worker, waiters and destructor all wait on this one condition, so it is always notified with
    // notify_all: waking a single thread could pick the wrong one.
    std::condition_variable changed;
    std::deque<Job> jobs;
    quint64 posted = 0;
    quint64 done = 0;
    bool quit = false;
    bool finished = false;
    QObject* owner = nullptr;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return quit || !jobs.empty(); });
            // Quitting counts only once the queue is empty, so jobs posted earlier still run.
            if (jobs.empty())
                break;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // The job runs unlocked, or a reply it sends would deadlock on the mutex, and post
            // would block for as long as the job takes.
            lock.unlock();
            job();
            // Frees what the job captured before it counts as done, and outside the lock.
            job = nullptr;
            lock.lock();
            ++done;
            changed.notify_all();
        }
        finished = true;
        changed.notify_all();
    }
};

PipelineThread::PipelineThread(QObject* owner) : m_shared(std::make_shared<Shared>())
{
    m_shared->owner = owner;
    std::thread([shared = m_shared] { shared->run(); }).detach();
}

PipelineThread::~PipelineThread()
{
    std::unique_lock lock(m_shared->mutex);
    // From here on replies are dropped. The owner must live at least until this point, as the
    // pointer is not checked otherwise.
    m_shared->owner = nullptr;
    m_shared->quit = true;
    m_shared->changed.notify_all();
    quint64 done = m_shared->done;
    const auto moved = [this, &done] { return m_shared->finished || m_shared->done != done; };
    // Each finished job starts a new FinishWait: three jobs of 80 ms are all waited for, while one
    // of 150 ms is left behind after 100 ms.
    while (!m_shared->finished && m_shared->changed.wait_for(lock, FinishWait, moved))
        done = m_shared->done;
}

quint64 PipelineThread::post(Job job)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->jobs.push_back(std::move(job));
    m_shared->changed.notify_all();
    return ++m_shared->posted;
}

bool PipelineThread::waitFor(quint64 ticket, std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_shared->mutex);
    // Jobs run in posting order, so a count of 3 means tickets 1 to 3 have run. A job can't wait
    // for its own ticket, which counts only after it returns.
    return m_shared->changed.wait_for(lock, bound,
                                      [this, ticket] { return m_shared->done >= ticket; });
}

bool PipelineThread::idle() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->done == m_shared->posted;
}

PipelineThread::Reply PipelineThread::replies() const
{
    return [shared = m_shared](std::function<void()> reply) {
        // Held across the check and the queueing, so the destructor can't clear the owner between
        // them.
        std::lock_guard lock(shared->mutex);
        if (shared->owner)
            QMetaObject::invokeMethod(shared->owner, std::move(reply), Qt::QueuedConnection);
    };
}
