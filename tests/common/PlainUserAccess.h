#pragma once

#ifdef __linux__
#include <sys/fsuid.h>
#include <unistd.h>
#endif

// Root may read any file, whatever its permissions say. While one of these lives, the calling
// thread reaches files as a plain user does (nobody), so a file without read permission is
// one also when the tests run as root; for other users it changes nothing. Threads started
// meanwhile inherit it.
class PlainUserAccess
{
public:
    PlainUserAccess()
    {
#ifdef __linux__
        if (geteuid() == 0) {
            setfsgid(Nobody);
            setfsuid(Nobody);
            m_changed = true;
        }
#endif
    }
    ~PlainUserAccess()
    {
#ifdef __linux__
        if (m_changed) {
            setfsuid(0);
            setfsgid(0);
        }
#endif
    }
    PlainUserAccess(const PlainUserAccess&) = delete;
    PlainUserAccess& operator=(const PlainUserAccess&) = delete;

private:
    static constexpr unsigned Nobody = 65534;
    bool m_changed = false;
};
