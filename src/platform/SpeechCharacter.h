#pragma once

#include "platform/ISpeechCharacter.h"
#include "platform/OutputTap.h"
#include "platform/SpeechCommand.h"
#include "platform/VoiceLevel.h"
#include "platform/VoiceList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class GstBusBridge;
class SpeechEngine;
class SpeechStream;

// The speech character on espeak-ng, or on a speech program the user names, heard and never
// seen. See SpeechCharacter.cpp.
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
    void prepare(const QString& text) override;
    void StopAll() override;
    int Status() const override;

    // Linear, 1 is full; kept for a stream built later.
    void setOutputVolume(double volume);
    // Hands the voice as heard to tap as well (see tapOutput); kept for a stream built later,
    // an empty tap ends it.
    void setMixTap(OutputTap tap);
    // How loud the phrases are, asked at every Speak; as made when none is set.
    void setLevel(std::function<VoiceLevel()> level) { m_level = std::move(level); }
    // The speech program's command line (SpeechCommand), asked at every Speak and prepare;
    // espeak-ng speaks when there is none.
    void setCommand(std::function<QString()> command) { m_command = std::move(command); }
    // How long the program may take for one phrase before espeak-ng speaks it instead.
    void setCommandTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    QString id() const { return m_id; }
    QString voice() const { return m_voice; }

Q_SIGNALS:
    // The program failed for a phrase, which espeak-ng speaks instead; once for each command
    // line in a run. error says what happened, in a few words, and never holds the text.
    void commandFailed(const QString& commandLine, const QString& error);

private:
    // A phrase, and the program making it when one does.
    struct Phrase
    {
        QString text;
        std::unique_ptr<SpeechCommand> clip;

        bool ready() const;
    };

    QString commandLine() const;
    Phrase phraseOf(const QString& text);
    std::unique_ptr<SpeechCommand> run(const QString& commandLine, const QString& text);
    bool startSession(const QString& text);
    void handOn();
    void submit(Phrase phrase);
    void tell(const QString& commandLine, const QString& error);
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
    // The programs' clips, in a folder of our own; it goes after every program has been stopped.
    std::unique_ptr<QTemporaryDir> m_clips;
    quint64 m_clipCount = 0;
    // The session's phrases not yet handed to the engine: they go together once all are made,
    // so that the sound has no gap. Once some have gone, a phrase still being made waits for
    // the next session.
    std::vector<Phrase> m_queue;
    bool m_handedOn = false;
    std::vector<Phrase> m_waiting;
    // Made ahead by prepare, the oldest first.
    std::vector<std::unique_ptr<SpeechCommand>> m_ahead;
    std::function<QString()> m_command;
    std::chrono::milliseconds m_timeLimit = SpeechCommand::defaultTimeLimit;
    QSet<QString> m_told;
    // While a session runs: when it last made headway, and how much sound it had made then.
    QTimer m_watch;
    QElapsedTimer m_progressAt;
    double m_made = 0;
    double m_outputVolume = 1.0;
    OutputTap m_mixTap;
    std::function<VoiceLevel()> m_level;
};
