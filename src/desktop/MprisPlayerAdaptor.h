/*
 * Gives QtDBus the player interface: its methods come from the public slots, its properties from
 * the Q_PROPERTY lines and its signal from Seeked. The introspection text repeats all of them by
 * hand, so a change to a slot, property or signal has to be made there too, or desktops are told
 * something else than what is served. The values and commands themselves come from the
 * MprisService that owns the adaptor.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

// Only a reference and a pointer are needed here, so the full type is included by the source file
// alone.
class MprisService;

// org.mpris.MediaPlayer2.Player: the transport commands, seeking, the volume, opening an
// address and what is playing. The player has neither repeat nor shuffle, so LoopStatus and
// Shuffle, which the interface leaves optional, are not offered; it plays at one rate, which
// may be set to that.
//
// The interface is described by hand only for its annotations: Position changes all the time
// and is never signalled, so desktops ask for it.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
                "    <method name=\"Next\"/>\n"
                "    <method name=\"Previous\"/>\n"
                "    <method name=\"Pause\"/>\n"
                "    <method name=\"PlayPause\"/>\n"
                "    <method name=\"Stop\"/>\n"
                "    <method name=\"Play\"/>\n"
                "    <method name=\"Seek\">\n"
                "      <arg name=\"offset\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"SetPosition\">\n"
                "      <arg name=\"trackId\" type=\"o\" direction=\"in\"/>\n"
                "      <arg name=\"position\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenUri\">\n"
                "      <arg name=\"uri\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <signal name=\"Seeked\">\n"
                "      <arg name=\"Position\" type=\"x\"/>\n"
                "    </signal>\n"
                "    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">\n"
                "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" "
                "value=\"QVariantMap\"/>\n"
                "    </property>\n"
                "    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Position\" type=\"x\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
                "value=\"false\"/>\n"
                "    </property>\n"
                "    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanControl\" type=\"b\" access=\"read\"/>\n"
                "  </interface>\n")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    // The service becomes the QObject parent, which is how QtDBus finds the adaptor when the
    // service is exported. It is dereferenced at once and must not be null.
    explicit MprisPlayerAdaptor(MprisService* service);

    // One of "Playing", "Paused" and "Stopped".
    QString playbackStatus() const;
    // An empty map while there is no current track.
    QVariantMap metadata() const;
    // Serves Rate, MinimumRate and MaximumRate alike, so the range offered to the desktop is the
    // single value 1.0.
    double rate() const { return 1.0; }
    // 1.0 is the rate it plays at; any other is ignored.
    void setRate(double) {}
    double volume() const;
    // The service ignores NaN and limits other values to 0.0 to 1.0, so 1.5 is set as 1.0.
    void setVolume(double volume);
    // In microseconds, the unit MPRIS uses for times.
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // Constant, so it is not among the properties the service compares for changes.
    bool canControl() const { return true; }

public Q_SLOTS:
    // The slots are exported under their C++ names, hence the capitals; renaming one renames the
    // method on the bus.
    void Play();
    void Pause();
    // Unlike Play and Pause this is passed on in each state, and the control decides what to
    // toggle.
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    // Relative to the current position, in microseconds; a negative offset goes back.
    void Seek(qlonglong offset);
    // Absolute, in microseconds; ignored unless trackId names the current track.
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

Q_SIGNALS:
    // Emitted by MprisService::seeked() and relayed to the bus by QtDBus.
    void Seeked(qlonglong Position);

private:
    // Also the parent, which deletes the adaptor, so the reference holds for the adaptor's life.
    MprisService& m_service;
};
