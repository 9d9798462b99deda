#pragma once

#include "platform/ISpeechCharacter.h"
#include "platform/VoiceLevel.h"
#include "platform/VoiceList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class GstBusBridge;
class SpeechEngine;
class SpeechStream;

// The speech character on espeak-ng, heard and never seen. See SpeechCharacter.cpp.
class SpeechCharacter : public QObject, public ISpeechCharacter
{
    Q_OBJECT

public:
    // audioSink: a gst-launch description of the output; empty for the desktop's default.
    explicit SpeechCharacter(QString audioSink = {}, QObject* parent = nullptr);
    ~SpeechCharacter() override;

    bool Load(const QString& id) override;
    void setVoice(const QString& language) override { m_voice = language; }
    bool Speak(const QString& text) override;
    void StopAll() override;
    int Status() const override;

    // Linear, 1 is full; kept for a stream built later.
    void setOutputVolume(double volume);
    // How loud the phrases are, asked at every Speak; as made when none is set.
    void setLevel(std::function<VoiceLevel()> level) { m_level = std::move(level); }

    QString id() const { return m_id; }
    QString voice() const { return m_voice; }

private:
    bool startSession(const QString& text);
    bool submit(const QString& text);
    void onStreamEnded();
    void watch();

    QString m_audioSink;
    QString m_id;
    QString m_voice{VoiceList::defaultLanguage};
    std::shared_ptr<SpeechEngine> m_engine;
    std::shared_ptr<SpeechStream> m_stream;
    std::unique_ptr<GstBusBridge> m_bus;
    quint64 m_session = 0;
    bool m_active = false;
    QStringList m_waiting;
    // While a session runs: when it last made headway, and how much sound it had made then.
    QTimer m_watch;
    QElapsedTimer m_progressAt;
    double m_made = 0;
    double m_outputVolume = 1.0;
    std::function<VoiceLevel()> m_level;
};
