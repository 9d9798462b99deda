/*
 * Answers the bus by handing property reads straight to MprisService or its playback control, and
 * queues the transport commands through MprisService::later(), which runs them after the reply and
 * then announces what changed. The volume and OpenUri go to the service at once instead. The
 * adaptor keeps no state besides the reference to its service.
 */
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

double MprisPlayerAdaptor::volume() const
{
    return m_service.volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_service.setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const
{
    // Read from the control at each request, since no change of it is announced.
    return m_service.control().position();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service.canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service.canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service.canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service.canPause();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service.canSeek();
}

// The Play command while playing would start the next entry; the desktop means "keep playing".
void MprisPlayerAdaptor::Play()
{
    // The state is tested when the command runs, not when the call arrives, because commands
    // queued before it may have changed it.
    m_service.later([&control = m_service.control()] {
        if (control.playState() != IMediaPlayer::Playing)
            control.play();
    });
}

// The Pause button toggles; here a paused or stopped player stays as it is.
void MprisPlayerAdaptor::Pause()
{
    m_service.later([&control = m_service.control()] {
        if (control.playState() == IMediaPlayer::Playing)
            control.pause();
    });
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.later([&control = m_service.control()] { control.playPause(); });
}

// Always passed on: whatever the player reads, Stop is what ends a show.
void MprisPlayerAdaptor::Stop()
{
    m_service.later([&control = m_service.control()] { control.stop(); });
}

void MprisPlayerAdaptor::Next()
{
    m_service.later([&control = m_service.control()] { control.next(); });
}

void MprisPlayerAdaptor::Previous()
{
    m_service.later([&control = m_service.control()] { control.previous(); });
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // The offset is captured by value, as the slot has returned by the time the command runs.
    m_service.later([&service = m_service, offset] { service.seek(offset); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    m_service.later([&service = m_service, id = trackId.path(), position] {
        service.setPosition(id, position);
    });
}

void MprisPlayerAdaptor::OpenUri(const QString& uri)
{
    // Not queued here, because the service has to refuse a bad address while the call can still
    // get an error reply.
    m_service.openUri(uri);
}
