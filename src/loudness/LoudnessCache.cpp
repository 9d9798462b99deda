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
    return m_folder + u"/loudness.json"_s;
}

std::optional<TrackLoudness> LoudnessCache::find(const QString& path, const Stamp& stamp)
{
    load();
    const auto entry = m_entries.constFind(path);
    if (entry == m_entries.cend() || entry->stamp != stamp)
        return std::nullopt;
    return entry->level;
}

void LoudnessCache::store(const QString& path, const Stamp& stamp, const TrackLoudness& level)
{
    load();
    m_entries.insert(path, {stamp, level});
    save();
}

void LoudnessCache::load()
{
    if (std::exchange(m_loaded, true))
        return;
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
    if (top.value(u"version"_s).toInt() != formatVersion)
        return;
    const QJsonObject files = top.value(u"files"_s).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue size = entry.value(u"size"_s);
        const QJsonValue modified = entry.value(u"modified"_s);
        if (!size.isDouble() || !modified.isDouble())
            continue;
        m_entries.insert(it.key(),
                         {{qint64(size.toDouble()), qint64(modified.toDouble())},
                          {number(entry.value(u"loudness"_s)), number(entry.value(u"peak"_s))}});
    }
}

void LoudnessCache::save() const
{
    QJsonObject files;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        files.insert(it.key(), QJsonObject{{u"size"_s, double(it->stamp.size)},
                                           {u"modified"_s, double(it->stamp.modified)},
                                           {u"loudness"_s, number(it->level.loudness)},
                                           {u"peak"_s, number(it->level.peak)}});
    }
    const QJsonObject top{{u"version"_s, formatVersion}, {u"files"_s, files}};
    // A cache that cannot be written only costs measuring again.
    if (!QDir().mkpath(m_folder))
        return;
    QSaveFile file(fileName());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(top).toJson(QJsonDocument::Compact));
        file.commit();
    }
}
