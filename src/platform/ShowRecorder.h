#pragma once

#include "platform/GstSupport.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class ShowMix;

// "Record the show": the mix of the show as heard, written to one Ogg Vorbis or FLAC file per
// show, named by the show's start, with a cue sheet beside it that names each item at its start.
// When the file cannot be written further (a full disk) the recording stops, and what it holds
// stays playable.
class ShowRecorder : public QObject
{
    Q_OBJECT

public:
    enum class Format
    {
        OggVorbis,
        Flac
    };

    explicit ShowRecorder(QObject* parent = nullptr);
    ~ShowRecorder() override;

    // The file of a show started at `at`, in folder.
    static QString fileFor(const QString& folder, const QDateTime& at, Format format);

    // Starts recording `inputs` outputs into folder; false, and the reason in error, when it
    // cannot start.
    bool start(const QString& folder, const QDateTime& at, int inputs, Format format,
               QString* error);
    // Ends the recording, its file complete.
    void stop();
    bool recording() const { return m_mix != nullptr && !m_failed; }
    QString fileName() const { return m_file; }
    // The tap that feeds input index into the recording (ShowMix::tap).
    OutputTap tap(int index) const;
    // An item starts now: it goes into the cue sheet.
    void item(const QString& performer, const QString& title);

Q_SIGNALS:
    // Writing failed (a full disk): the recording has stopped, what was written stays.
    void failed(const QString& reason);

private:
    QString cueFile() const;
    bool writeCueSheet();
    void fail(const QString& reason);

    struct Cue
    {
        double seconds;
        QString performer;
        QString title;
    };

    std::unique_ptr<ShowMix> m_mix;
    QString m_file;
    std::vector<Cue> m_cues;
    bool m_failed = false;
};
