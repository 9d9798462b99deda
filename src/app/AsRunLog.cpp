#include "app/AsRunLog.h"

#include "platform/IClock.h"
#include "player/AsRunCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

AsRunLog::AsRunLog(IClock& clock, QString folder, std::function<bool()> on,
                   std::function<void(const QString&)> failed)
    : m_clock(clock), m_folder(std::move(folder)), m_on(std::move(on)), m_failed(std::move(failed))
{}

void AsRunLog::itemStarted(Air::Slot slot, const Air::Item& item)
{
    if (!m_on || !m_on())
        return;
    m_onAir[slot] = OnAir{item, m_clock.wallTime(), m_clock.now()};
}

void AsRunLog::itemEnded(Air::Slot slot, Air::End endedBy)
{
    const auto found = m_onAir.find(slot);
    if (found == m_onAir.end())
        return;
    const OnAir aired = std::move(found->second);
    m_onAir.erase(found);
    const double now = m_clock.now();
    double paused = aired.paused;
    if (m_pausedSince)
        paused += now - std::max(*m_pausedSince, aired.start);
    const QString line =
        AsRunCsv::line(aired.item, aired.wall, now - aired.start - paused, endedBy);
    const QString file = AsRunCsv::dayFile(m_folder, aired.wall.toLocalTime().date());
    if (append(file, line)) {
        m_failing = false;
        return;
    }
    if (m_failing)
        return;
    m_failing = true;
    if (m_failed)
        m_failed(u"What aired cannot be written to the as-run log %1. The show goes on; "
                 u"until the log can be written again, what airs is not logged."_qs.arg(
                     QDir::toNativeSeparators(file)));
}

void AsRunLog::showPaused(bool paused)
{
    const double now = m_clock.now();
    if (paused) {
        if (!m_pausedSince)
            m_pausedSince = now;
        return;
    }
    if (!m_pausedSince)
        return;
    for (auto& entry : m_onAir)
        entry.second.paused += now - std::max(*m_pausedSince, entry.second.start);
    m_pausedSince.reset();
}

bool AsRunLog::append(const QString& file, const QString& line)
{
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 before = out.size();
    QByteArray bytes = line.toUtf8();
    if (before == 0)
        bytes.prepend(AsRunCsv::header().toUtf8());
    if (out.write(bytes) == bytes.size() && out.flush())
        return true;
    // No half line for the next one to follow.
    out.resize(before);
    return false;
}
