#pragma once

#include "platform/IcecastAddress.h"
#include "platform/OutputTap.h"

#include <QObject>
#include <QString>

#include <memory>

class IClock;
class ShowMix;

// Seconds to wait before the next try after `failures` tries in a row that failed (1 and up):
// 1, 2, 4, 8, 16, then 30 each.
int broadcastRetrySeconds(int failures);

// "Artist - Title", or the title alone when there is no artist.
QString broadcastTitle(const QString& artist, const QString& title);

// The show as heard, mixed, encoded and sent to an Icecast server. The local show never
// waits on it: when the server goes away it reconnects with back-off and sends the current
// title again.
class ShowBroadcast : public QObject
{
    Q_OBJECT

public:
    enum class Format
    {
        OggVorbis,
        OggOpus,
        Mp3
    };
    enum class State
    {
        Off,
        Connecting,
        OnAir,
        // Lost or not reached; the next try is scheduled.
        Retrying,
        // Refused for a reason a retry cannot mend (a wrong password, a mount in use).
        Failed
    };
    struct Options
    {
        IcecastTarget target;
        Format format = Format::OggVorbis;
        int bitrateKbps = 128;
        QString name;
        QString description;
    };

    // inputs: how many outputs feed it (tap 0 .. inputs-1); clock: for the retries.
    ShowBroadcast(int inputs, IClock& clock, QObject* parent = nullptr);
    ~ShowBroadcast() override;

    void start(const Options& options);
    void stop();

    State state() const;
    // One line for the window: connecting, on air with the time and bytes sent, or the last
    // error and the next retry. Never holds the password.
    QString statusText() const;

    // Feeds input index into whatever connection is current; the same tap serves across
    // reconnects, so it is handed to the outputs once.
    OutputTap tap(int index) const;

    // The item now on air, sent as "Artist - Title" (UTF-8) now and after every reconnect.
    // Icecast takes no title update for Ogg Opus: there it goes into the stream's header at
    // each connection, so set it before start().
    void setTitle(const QString& artist, const QString& title);

Q_SIGNALS:
    void statusChanged();

private:
    struct Relay;
    struct Meter;

    void connectNow();
    void wentOnAir();
    void mixFailed(const QString& reason);
    // Tells a wrong password from a mount someone else sends to.
    void refused();
    void retry(const QString& reason);
    void fail(const QString& message);
    void dropMix();
    void tick();
    void sendTitle(int tries = 1);
    void setStatus(State state, const QString& text);
    QString address() const;
    QString onAirText() const;

    const int m_inputs;
    IClock& m_clock;
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<Meter> m_meter;
    std::unique_ptr<ShowMix> m_mix;
    Options m_options;
    State m_state = State::Off;
    QString m_status;
    QString m_artist;
    QString m_title;
    // Each connection, and each stop, makes the timers and messages of the one before stale.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive;
    int m_failures = 0;
    double m_onAirSince = 0;
};
