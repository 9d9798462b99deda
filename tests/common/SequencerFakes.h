#pragma once

#include "player/IDisplay.h"
#include "playlist/IPlaylist.h"
#include "settings/ISettingsValues.h"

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
    QString gainText() const override { return gain; }
    QString fadeUpText() const override { return fadeUp; }
    QString phrase1() const override { return txt1; }
    QString phrase2() const override { return txt2; }
    QString browseFolder() const override { return folder; }
    QString voice() const override { return voiceLanguage; }
    QList<Pronunciation> pronunciations() const override { return said; }
    QString crossText() const override { return cross; }
    QString jingleText() const override { return startNext; }
    bool crossfade() const override { return crossOn; }
    QStringList jinglePaths() const override { return jingles; }

    QString gain = u"13"_qs;
    QString fadeUp = u"1"_qs;
    QString txt1 = u"Und jetzt kommt"_qs;
    QString txt2 = u"mit dem super Titel"_qs;
    QString folder;
    QString voiceLanguage = u"de"_qs;
    QList<Pronunciation> said;
    QString cross = u"3"_qs;
    QString startNext = u"3"_qs;
    bool crossOn = false;
    QStringList jingles;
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
    void showFileError(const QString& path) override
    {
        errors << path;
        if (onFileError)
            onFileError();
    }
    bool held() const override { return modalOpen; }
    void sequenceStarted() override { ++sequences; }

    QString text;
    int writes = 0;
    bool scrollPointer = false;
    QStringList errors;
    std::function<void()> onFileError;
    bool modalOpen = false;
    int sequences = 0;
};
