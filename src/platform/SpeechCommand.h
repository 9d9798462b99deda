#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// One phrase made by a speech program the user names, into a WAV file. See SpeechCommand.cpp.
class SpeechCommand : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10000};

    struct Invocation
    {
        QString program;
        QStringList arguments;
        // No argument takes the text: the program reads it from its input.
        bool textOnInput = true;
    };
    // The command line split as a shell would split words, without running one, and {text},
    // {voice} and {out} filled in inside the arguments. The program is taken as written.
    static Invocation invocation(const QString& commandLine, const QString& text,
                                 const QString& voice, const QString& out);

    // A WAV file's sound (8, 16, 24 or 32-bit PCM, 32 or 64-bit float, any rate and channels) as
    // 16-bit mono at rate; nullopt, and why in error, when it holds none.
    static std::optional<std::vector<std::int16_t>> readWav(const QString& path, int rate,
                                                            QString* error);

    // Runs the command at once for text, spoken in voice, its sound into out.
    SpeechCommand(QString commandLine, QString text, QString voice, QString out,
                  std::chrono::milliseconds timeLimit, QObject* parent = nullptr);
    // Stops the program, should it still run, and removes the sound unless it was taken.
    ~SpeechCommand() override;
    SpeechCommand(const SpeechCommand&) = delete;
    SpeechCommand& operator=(const SpeechCommand&) = delete;

    const QString& commandLine() const { return m_commandLine; }
    const QString& text() const { return m_text; }
    const QString& voice() const { return m_voice; }

    // The program has ended, or could not start; from then on error() holds the outcome.
    bool finished() const { return m_finished; }
    // Empty once the program has written its sound; else why it has none, in a few words.
    const QString& error() const { return m_error; }
    // The file with the sound, which is the caller's from now on.
    QString takeSound();

Q_SIGNALS:
    void done();

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onTimeLimit();
    void finish(const QString& error);
    void stopProgram();

    QString m_commandLine;
    QString m_text;
    QString m_voice;
    QString m_out;
    std::chrono::milliseconds m_timeLimit;
    QProcess m_process;
    QTimer m_limit;
    QByteArray m_errorOutput;
    QString m_error;
    bool m_finished = false;
    bool m_timedOut = false;
    bool m_taken = false;
};
