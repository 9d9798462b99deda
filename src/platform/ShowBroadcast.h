#pragma once

#include "platform/IcecastAddress.h"
#include "platform/OutputTap.h"

#include <QObject>
#include <QString>

class IClock;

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
    void setTitle(const QString& artist, const QString& title);

Q_SIGNALS:
    void statusChanged();
};
