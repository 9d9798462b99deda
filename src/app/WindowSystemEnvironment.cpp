#include "app/WindowSystemEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <utility>

namespace {

// Images go to the X server as plain requests instead of through shared memory: the display
// repaints a small strip a few times a second, and each shared-memory paint first waits for
// the server to be done with the last one, a round trip that costs more than the few pixels.
constexpr const char* NoSharedImages = "QT_XCB_NO_MITSHM";

} // namespace

WindowSystemEnvironment::WindowSystemEnvironment()
{
    if (qEnvironmentVariableIsSet(NoSharedImages))
        return;
    qputenv(NoSharedImages, QByteArrayLiteral("1"));
    m_set = true;
}

void WindowSystemEnvironment::started()
{
    if (std::exchange(m_set, false))
        qunsetenv(NoSharedImages);
}
