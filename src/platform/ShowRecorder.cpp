#include "platform/ShowRecorder.h"

#include "platform/ShowMix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A text inside a gst-launch description's quotes.
QString launchQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + quoted + u'"';
}

// A cue sheet's strings are quoted and cannot hold a quote.
QString cueQuoted(const QString& text)
{
    QString plain = text;
    plain.replace(u'"', u'\'').replace(u'\n', u' ').replace(u'\r', u' ');
    return u'"' + plain + u'"';
}

// mm:ss:ff, in frames of 1/75 s (4500 a minute).
QString cueTime(double seconds)
{
    const auto frames = static_cast<qint64>(std::llround(std::max(seconds, 0.0) * 75));
    return u"%1:%2:%3"_s.arg(frames / qint64{4500}, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

} // namespace

ShowRecorder::ShowRecorder(QObject* parent) : QObject(parent) {}

ShowRecorder::~ShowRecorder()
{
    stop();
}

QString ShowRecorder::fileFor(const QString& folder, const QDateTime& at, Format format)
{
    return QDir(folder).filePath(u"Vandrel "_s + at.toString(u"yyyy-MM-dd HH-mm-ss"_s) +
                                 (format == Format::Flac ? u".flac"_s : u".ogg"_s));
}

bool ShowRecorder::start(const QString& folder, const QDateTime& at, int inputs, Format format,
                         QString* error)
{
    stop();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = tr("The folder %1 cannot be made.").arg(folder);
        return false;
    }
    m_file = fileFor(folder, at, format);
    m_cues.clear();
    m_failed = false;
    // The cue sheet is there from the start, so that a disk that fills up cannot keep it out.
    if (!writeCueSheet()) {
        if (error)
            *error = tr("The cue sheet beside %1 cannot be written.").arg(m_file);
        m_file.clear();
        return false;
    }
    auto mix = std::make_unique<ShowMix>(this, [this](const QString& reason) { fail(reason); });
    const QString encoder = format == Format::Flac ? u"audio/x-raw,format=S16LE ! flacenc"_s
                                                   : u"vorbisenc quality=0.5 ! oggmux"_s;
    // Unbuffered: each page or frame reaches the file as it is made, so a full disk is told
    // at once and a crash loses only what is being encoded.
    const QString branch =
        u"queue ! audioconvert ! %1 ! filesink buffer-mode=unbuffered location=%2"_s.arg(
            encoder, launchQuoted(m_file));
    if (!mix->build(inputs, branch, error) || !mix->start()) {
        if (error && error->isEmpty())
            *error = tr("%1 cannot be written.").arg(m_file);
        QFile::remove(cueFile());
        return false;
    }
    m_mix = std::move(mix);
    return true;
}

void ShowRecorder::stop()
{
    if (!m_mix)
        return;
    if (m_failed) {
        // A failure is told from inside the mix's own bus message: it goes down after that.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [mix = m_mix.release()] { delete mix; },
            Qt::QueuedConnection);
        return;
    }
    writeCueSheet();
    QString reason;
    const bool whole = m_mix->finish(std::chrono::seconds{5}, &reason);
    m_mix.reset();
    if (!whole)
        fail(reason);
}

void ShowRecorder::fail(const QString& reason)
{
    if (std::exchange(m_failed, true))
        return;
    writeCueSheet();
    // GStreamer's reason is a sentence of its own; it is told inside one.
    QString told = reason.trimmed();
    while (told.endsWith(u'.'))
        told.chop(1);
    Q_EMIT failed(told.isEmpty() ? tr("%1 cannot be written").arg(m_file) : told);
}

OutputTap ShowRecorder::tap(int index) const
{
    return m_mix ? m_mix->tap(index) : OutputTap{};
}

void ShowRecorder::item(const QString& performer, const QString& title)
{
    if (!recording())
        return;
    m_cues.push_back({m_mix->seconds(), performer, title});
    writeCueSheet();
}

QString ShowRecorder::cueFile() const
{
    const QFileInfo audio(m_file);
    return audio.path() + u'/' + audio.completeBaseName() + u".cue"_s;
}

// Written whole or not at all: on a full disk the one written last stays.
bool ShowRecorder::writeCueSheet()
{
    if (m_file.isEmpty())
        return false;
    const QFileInfo audio(m_file);
    QSaveFile cue(cueFile());
    // Unbuffered: a buffered write that finds the disk full is still committed, as an empty
    // file in place of the last whole one.
    if (!cue.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QString text = u"TITLE %1\nFILE %2 WAVE\n"_s.arg(cueQuoted(audio.completeBaseName()),
                                                     cueQuoted(audio.fileName()));
    int track = 0;
    for (const Cue& c : m_cues) {
        text += u"  TRACK %1 AUDIO\n"_s.arg(++track, 2, 10, QLatin1Char('0'));
        text += u"    TITLE %1\n"_s.arg(cueQuoted(c.title));
        if (!c.performer.isEmpty())
            text += u"    PERFORMER %1\n"_s.arg(cueQuoted(c.performer));
        text += u"    INDEX 01 %1\n"_s.arg(cueTime(c.seconds));
    }
    const QByteArray bytes = text.toUtf8();
    if (cue.write(bytes) != bytes.size()) {
        cue.cancelWriting();
        return false;
    }
    return cue.commit();
}
