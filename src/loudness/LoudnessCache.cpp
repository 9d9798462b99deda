/*
 * Keeps measured loudness values per path in memory and in a file with a header line and one JSON
 * object per line. find and store load the file on first use. An entry counts only while the
 * file's size and modification time equal its stamp. store normally appends a line, so outdated
 * lines pile up until save writes the file anew from m_entries.
 */
#include "loudness/LoudnessCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

constexpr int formatVersion = 1;

// A missing value is written as null, which the reverse function reads as missing again, so an
// unmeasured peak never turns into 0.
QJsonValue number(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

std::optional<double> number(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// load compares this line byte for byte, so raising formatVersion makes it ignore an older file as
// a whole.
QByteArray header()
{
    return QJsonDocument(QJsonObject{{u"vandrel-loudness"_s, formatVersion}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

} // namespace

LoudnessCache::LoudnessCache(QString folder) : m_folder(std::move(folder)) {}

QString LoudnessCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/Vandrel"_s;
}

std::optional<LoudnessCache::Stamp> LoudnessCache::stamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    return Stamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QString LoudnessCache::fileName() const
{
    return m_folder + u"/loudness.jsonl"_s;
}

std::optional<TrackLoudness> LoudnessCache::find(const QString& path, const Stamp& stamp)
{
    load();
    const auto entry = m_entries.constFind(path);
    // A changed file counts as not found; its old entry stays until store replaces it.
    if (entry == m_entries.cend() || entry->stamp != stamp)
        return std::nullopt;
    return entry->level;
}

void LoudnessCache::store(const QString& path, const Stamp& stamp, const TrackLoudness& level)
{
    load();
    const Entry entry{stamp, level};
    m_entries.insert(path, entry);
    // The entry is already in m_entries, so save includes it when append fails. With 100 entries
    // the file is rewritten once it has 200 lines, which keeps the outdated ones from outgrowing
    // the rest.
    if (m_rewrite || m_lines >= 2 * m_entries.size() || !append(path, entry))
        save();
}

void LoudnessCache::load()
{
    // Set before reading, so a missing or foreign file is not tried again on each call.
    if (std::exchange(m_loaded, true))
        return;
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly) || file.readLine() != header())
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Broken and outdated lines count too, since store uses the number to judge when to
        // rewrite.
        ++m_lines;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QJsonValue path = entry.value(u"path"_s);
        const QJsonValue size = entry.value(u"size"_s);
        const QJsonValue modified = entry.value(u"modified"_s);
        // A line cut short by a crash, or written by hand.
        if (!path.isString() || !size.isDouble() || !modified.isDouble())
            continue;
        // A later line for the same path replaces the earlier one, which is what lets append serve
        // as an update.
        m_entries.insert(path.toString(),
                         {{qint64(size.toDouble()), qint64(modified.toDouble())},
                          {number(entry.value(u"loudness"_s)), number(entry.value(u"peak"_s))}});
    }
    // After a last line cut short, an appended one would be lost with it.
    file.seek(file.size() - 1);
    m_rewrite = file.read(1) != "\n";
}

namespace {

// JSON numbers are doubles, which hold whole numbers exactly up to 2^53, ample for sizes and for
// times in milliseconds.
QByteArray line(const QString& path, const LoudnessCache::Stamp& stamp, const TrackLoudness& level)
{
    return QJsonDocument(QJsonObject{{u"path"_s, path},
                                     {u"size"_s, double(stamp.size)},
                                     {u"modified"_s, double(stamp.modified)},
                                     {u"loudness"_s, number(level.loudness)},
                                     {u"peak"_s, number(level.peak)}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

} // namespace

void LoudnessCache::save()
{
    // A cache that cannot be written only costs measuring again.
    if (!QDir().mkpath(m_folder))
        return;
    QByteArray text = header();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        text += line(it.key(), it->stamp, it->level);
    // The old file stays whole until commit, and the flag and line count change only after it
    // succeeds.
    QSaveFile file(fileName());
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) {
        m_rewrite = false;
        m_lines = m_entries.size();
    }
}

// False makes store fall back to save, which also replaces a line that was only partly written.
bool LoudnessCache::append(const QString& path, const Entry& entry)
{
    QFile file(fileName());
    const QByteArray text = line(path, entry.stamp, entry.level);
    // Removed meanwhile: a file of its own again, with its header.
    if (!file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(text) != text.size())
        return false;
    ++m_lines;
    return true;
}
