#include "desktop/MprisPlayerAdaptor.h"

#include "desktop/MprisService.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(*service)
{}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service.metadata();
}

// The Play command while playing would start the next entry; the desktop means "keep playing".
void MprisPlayerAdaptor::Play()
{
    if (m_service.control().playState() != IPlaybackControl::Playing)
        m_service.control().play();
}

// The Pause button toggles; here a paused or stopped player stays as it is.
void MprisPlayerAdaptor::Pause()
{
    if (m_service.control().playState() == IPlaybackControl::Playing)
        m_service.control().pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.control().playPause();
}

// Always passed on: between two tracks the player reads as stopped while the sequence is about
// to open the next one, and Stop is what ends it there.
void MprisPlayerAdaptor::Stop()
{
    m_service.control().stop();
}

void MprisPlayerAdaptor::Next()
{
    m_service.control().next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service.control().previous();
}

void MprisPlayerAdaptor::Seek(qlonglong) {}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void MprisPlayerAdaptor::OpenUri(const QString&) {}
