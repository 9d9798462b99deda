#pragma once

#include "platform/IMediaPlayer.h"

#include <QSet>
#include <QStringList>

#include <functional>

// Records every call; tests set the state, position and failures it reports.
class FakeMediaPlayer : public IMediaPlayer
{
public:
    bool setFileName(const QString& path) override
    {
        log << u"FileName="_qs + path;
        levelsAtOpen << levelGain;
        file = path;
        open = !failingFiles.contains(path);
        state = Stopped;
        position = 0;
        return open;
    }
    QString FileName() const override { return file; }
    bool Play() override
    {
        log << u"Play"_qs;
        if (!open || failPlay)
            return false;
        state = Playing;
        return true;
    }
    void Pause() override
    {
        log << u"Pause"_qs;
        if (state == Playing)
            state = Paused;
    }
    void Stop() override
    {
        log << u"Stop"_qs;
        state = Stopped;
    }
    double CurrentPosition() const override { return position; }
    void setCurrentPosition(double seconds) override
    {
        log << u"CurrentPosition="_qs + QString::number(seconds);
        position = seconds;
    }
    double Duration() const override { return duration; }
    State PlayState() const override { return state; }
    void setVolume(long v) override
    {
        log << u"Volume="_qs + QString::number(v);
        volumes << v;
        volume = v;
    }
    long Volume() const override { return volume; }
    void setLevelGain(double db) override { levelGain = db; }
    QString artist(bool* ok) const override { return tag(artists, ok); }
    QString title(bool* ok) const override { return tag(titles, ok); }
    TrackTags tags() const override
    {
        if (failTags)
            return {};
        TrackTags read = otherTags.value(file);
        read.artist = artists.value(file);
        read.title = titles.value(file);
        return read;
    }
    FileFailure::Reason failure() const override
    {
        return open ? FileFailure::Reason::Unknown : failureReason;
    }
    void setEndHandler(std::function<void()> handler) override { endHandler = std::move(handler); }

    // The open file has played to its end, and says so.
    void end()
    {
        state = Stopped;
        if (endHandler)
            endHandler();
    }

    // Calls other than Volume, for checking the order of a command.
    QStringList commands() const
    {
        QStringList out;
        for (const QString& entry : log)
            if (!entry.startsWith(u"Volume="))
                out << entry;
        return out;
    }

    QStringList log;
    QList<long> volumes;
    QString file;
    bool open = false;
    State state = Stopped;
    double position = 0;
    double duration = 0;
    long volume = 0;
    double levelGain = 0;
    // The leveling gain in effect at each open, in order.
    QList<double> levelsAtOpen;
    bool failPlay = false;
    bool failTags = false;
    QSet<QString> failingFiles;
    // What a failing file is said to fail of.
    FileFailure::Reason failureReason = FileFailure::Reason::Unknown;
    std::function<void()> endHandler;
    // Tags by file.
    QHash<QString, QString> artists;
    QHash<QString, QString> titles;
    // Album, year, length and the rest by file; artist and title come from the two above.
    QHash<QString, TrackTags> otherTags;

private:
    QString tag(const QHash<QString, QString>& tags, bool* ok) const
    {
        if (ok)
            *ok = !failTags;
        return failTags ? QString() : tags.value(file);
    }
};
