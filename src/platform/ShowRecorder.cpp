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

QString ShowRecorder::fileFor(const QString& folder, const QDateTime& at)
{
    return QDir(folder).filePath(u"Vandrel "_s + at.toString(u"yyyy-MM-dd HH-mm-ss"_s) + u".ogg"_s);
}

bool ShowRecorder::start(const QString& folder, const QDateTime& at, int inputs, QString* error)
{
    stop();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = tr("The folder %1 cannot be made.").arg(folder);
        return false;
    }
    m_file = fileFor(folder, at);
    m_cues.clear();
    m_failed = false;
    auto mix = std::make_unique<ShowMix>(this, [this](const QString& reason) {
        if (std::exchange(m_failed, true))
            return;
        writeCueSheet();
        Q_EMIT failed(reason);
    });
    const QString branch =
        u"queue ! audioconvert ! vorbisenc quality=0.5 ! oggmux ! filesink location=%1"_s.arg(
            launchQuoted(m_file));
    if (!mix->build(inputs, branch, error) || !mix->start()) {
        if (error && error->isEmpty())
            *error = tr("%1 cannot be written.").arg(m_file);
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
    m_mix->finish(std::chrono::seconds{5});
    m_mix.reset();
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

void ShowRecorder::writeCueSheet()
{
    if (m_file.isEmpty())
        return;
    const QFileInfo audio(m_file);
    QSaveFile cue(audio.path() + u'/' + audio.completeBaseName() + u".cue"_s);
    if (!cue.open(QIODevice::WriteOnly))
        return;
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
    cue.write(text.toUtf8());
    cue.commit();
}
