#pragma once

#include "platform/IMediaPlayer.h"

#include <QObject>
#include <QString>

#include <memory>

// The media player on a GStreamer playbin. See MediaPlayer.cpp for how it works.
class MediaPlayer : public QObject, public IMediaPlayer
{
    Q_OBJECT

public:
    // audioSink: a gst-launch description of the output; empty for the desktop's default.
    explicit MediaPlayer(QString audioSink = {}, QObject* parent = nullptr);
    ~MediaPlayer() override;

    bool setFileName(const QString& path) override;
    QString FileName() const override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    double CurrentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double Duration() const override;
    int PlayState() const override;
    void setVolume(long hundredthsDb) override;
    long Volume() const override;
    QString GetMediaInfoString(int n, bool* ok = nullptr) const override;

    // The album tag of the open file; "" when it has none.
    QString album() const { return m_album; }
    // Linear, 1 is full: scales the sound after the gain that Volume sets.
    void setOutputVolume(double volume);

Q_SIGNALS:
    // The open file has played to its end, or failed while playing: PlayState now reads 0.
    void ended();
    // The default output found no device: sound runs silently on the clock. Once per process.
    void noAudioOutput();

private:
    struct Pipeline;

    bool ensurePipeline();
    void checkOutput();
    void close();
    void resetPipeline(bool afterError);
    void seek(double seconds);

    QString m_audioSink;
    std::unique_ptr<Pipeline> m_pipeline;
    QString m_fileName;
    QString m_artist;
    QString m_title;
    QString m_album;
    bool m_open = false;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_fresh = false;
    bool m_outputChecked = false;
    State m_state = Stopped;
    long m_volume = 0;
    double m_outputVolume = 1.0;
    mutable double m_lastPosition = 0;
};
