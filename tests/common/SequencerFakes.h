#pragma once

#include "player/IDisplay.h"
#include "player/ITrackLevels.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

class FakePlaylist : public IPlaylist
{
public:
    int count() const override { return static_cast<int>(paths.size()); }
    QString path(int k) const override { return paths.value(k); }
    QString name(int k) const override { return names.value(k); }
    bool announced(int k) const override { return !unannounced.contains(k); }
    void select(int k) override
    {
        if (k >= 0 && k < count())
            selection = k;
    }
    int selected() const override { return selection; }

    void add(const QString& name, const QString& path)
    {
        names << name;
        paths << path;
    }
    void removeAt(int k)
    {
        names.removeAt(k);
        paths.removeAt(k);
    }

    QStringList names;
    QStringList paths;
    QSet<int> unannounced;
    int selection = -1;
};

class FakeValues : public ISettingsValues
{
public:
    const SettingsValues& values() const override { return settings; }
    QStringList jinglePaths() const override { return jingles; }
    QList<Pronunciation> pronunciations() const override { return said; }
    NameCleanUp::Rules cleanUps() const override { return rules; }

    SettingsValues settings;
    QStringList jingles;
    QList<Pronunciation> said;
    NameCleanUp::Rules rules;
};

class FakeDisplay : public IDisplay
{
public:
    void setDisplayText(const QString& t) override
    {
        text = t;
        ++writes;
    }
    void setScrollPointer() override { scrollPointer = true; }
    void showFileError(const QString& path, FileFailure::Reason reason) override
    {
        errors << path;
        reasons << reason;
        if (onFileError)
            onFileError();
    }
    bool held() const override { return modalOpen; }
    void sequenceStarted() override { ++sequences; }

    QString text;
    int writes = 0;
    bool scrollPointer = false;
    QStringList errors;
    QList<FileFailure::Reason> reasons;
    std::function<void()> onFileError;
    bool modalOpen = false;
    int sequences = 0;
};

// Gains by file; records what the show asks.
class FakeTrackLevels : public ITrackLevels
{
public:
    std::optional<double> gainFor(const QString& path, double target) override
    {
        asked << path;
        targets << target;
        const auto gain = gains.constFind(path);
        return gain == gains.cend() ? std::nullopt : std::optional(*gain);
    }
    void measureAhead(const QStringList& paths) override { ahead << paths; }

    QHash<QString, double> gains;
    QStringList asked;
    QList<double> targets;
    QList<QStringList> ahead;
};
