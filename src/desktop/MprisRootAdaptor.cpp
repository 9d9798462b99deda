/*
 * Answers the desktop's questions about the program with fixed names and the lists of
 * MediaTypes.h, and queues Raise and Quit on the service, so that their handlers run after the
 * reply.
 */
#include "desktop/MprisRootAdaptor.h"

#include "desktop/MediaTypes.h"
#include "desktop/MprisService.h"

using namespace Qt::StringLiterals;

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(*service)
{}

bool MprisRootAdaptor::canQuit() const
{
    return m_service.canQuit();
}

bool MprisRootAdaptor::canRaise() const
{
    return m_service.canRaise();
}

QString MprisRootAdaptor::identity() const
{
    return u"Vandrel"_s;
}

QString MprisRootAdaptor::desktopEntry() const
{
    return u"vandrel"_s;
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    // The leading colons pick the free function; without them the method would call itself.
    return ::supportedUriSchemes();
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    return ::supportedMimeTypes();
}

void MprisRootAdaptor::Raise()
{
    m_service.later([&service = m_service] { service.raise(); });
}

void MprisRootAdaptor::Quit()
{
    m_service.later([&service = m_service] { service.quit(); });
}
