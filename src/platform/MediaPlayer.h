#pragma once

#include "platform/FileStamp.h"
#include "platform/IMediaPlayer.h"
#include "platform/OutputTap.h"
#include "platform/PositionEstimate.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PipelineThread;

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
    FileFailure::Reason failure() const override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    double CurrentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double Duration() const override;
    State PlayState() const override;
    void setVolume(long hundredthsDb) override;
    long Volume() const override;
    void setLevelGain(double db) override;
    QString artist(bool* ok = nullptr) const override;
    QString title(bool* ok = nullptr) const override;
    TrackTags tags() const override;
    void setEndHandler(std::function<void()> handler) override;

    // The album tag of the open file; "" when it has none.
    QString album() const { return m_tags.album; }
    // Linear, 1 is full: scales the sound after the gain that Volume sets, with the leveling
    // gain.
    void setOutputVolume(double volume);
    // Hands the sound as heard to tap as well (see tapOutput); an empty tap ends it.
    void setMixTap(OutputTap tap);

Q_SIGNALS:
    // The open file has played to its end, or failed while playing: PlayState now reads 0.
    void ended();
    // The default output found no device, or lost it mid-track: sound runs silently on the
    // clock. Once per outage.
    void noAudioOutput();
    // A file plays on a real output again after an outage.
    void audioOutputBack();

private:
    struct Pipeline;

    bool ensurePipeline();
    void outputFound(bool fellBack);
    void outputLost();
    bool stalled();
    // Runs job on the pipeline's thread and waits for it unless stalled; false when it did not
    // run in time.
    bool run(std::function<void()> job);
    // Asks the pipeline's thread for a state; false when the change failed in time to tell.
    bool setState(int state);
    // Runs a state change (job returns its outcome) as setState does.
    bool change(std::function<int()> job);
    // Pause and Stop: the gain fades out at once, the pipeline goes to state once the silence
    // is heard, so the halt never clicks.
    void halt(int state);
    // A halt that has not changed the state yet changes none; true when one was waiting, so
    // the pipeline still plays.
    bool callOffHalt();
    // Gives the waiting halt another state; false when none waits.
    bool retargetHalt(int state);
    bool halting() const;
    void trackEnded();
    // ended(), and the end handler.
    void tellEnded();
    // A position or length of playbin, asked on a thread of its own and waited for briefly.
    std::optional<double> query(bool duration) const;
    // The position as playbin tells it now, for the moments that keep it.
    double askPosition() const;
    void close();
    // Waits for the open job's outcome as long as it makes headway; false, and nothing open,
    // when the file did not open.
    bool awaitOpen();
    // An open that setFileName did not wait for ends here, before anything that needs it.
    void settle();
    void openFinished(quint64 open, bool opened, bool fellBack, FileFailure::Reason failure);
    void seek(double seconds);
    // The master volume from the listener's volume and the leveling gain.
    void updateOutputVolume();

    QString m_audioSink;
    OutputTap m_mixTap;
    unsigned long m_mixTapId = 0;
    std::function<void()> m_endHandler;
    std::unique_ptr<PipelineThread> m_thread;
    std::unique_ptr<PipelineThread> m_queries;
    mutable bool m_queryOut = false;
    std::unique_ptr<Pipeline> m_pipeline;
    QString m_fileName;
    TrackTags m_tags;
    bool m_open = false;
    // The open job still runs: setFileName went on without its outcome.
    bool m_openPending = false;
    // The file being opened, and the last one that opened here, as they were then.
    std::optional<FileStamp> m_openingStamp;
    std::optional<FileStamp> m_openedStamp;
    // The pipeline rests in READY (at the end of a track, or stopped): nothing is held open,
    // and Play starts it again at m_resumeAt.
    bool m_ready = false;
    double m_resumeAt = 0;
    // Paused or stopped: the gain stays faded out until Play brings it to the volume.
    bool m_silenced = false;
    // The track ran out in the silence after a Pause: it ends when resumed.
    bool m_endPending = false;
    // A new file plays from its top, not paused since: a volume change may start it again.
    bool m_fresh = false;
    // The pipeline's thread still works on a state change that outlasted the bound.
    bool m_stalled = false;
    bool m_outage = false;
    // Counts opens, so a late outcome of an earlier one is known.
    quint64 m_opens = 0;
    State m_state = Stopped;
    FileFailure::Reason m_failure = FileFailure::Reason::Unknown;
    long m_volume = 0;
    double m_listenerVolume = 1.0;
    double m_levelGain = 0;
    // What the master volume element is set to.
    double m_outputVolume = 1.0;
    mutable double m_lastPosition = 0;
    // Between whole seconds a playing position is estimated rather than asked.
    mutable PositionEstimate m_estimate;
    mutable double m_duration = 0;
    // m_duration holds playbin's answer for the stream playing now, asked at m_durationAsked.
    mutable bool m_durationKnown = false;
    mutable std::chrono::steady_clock::time_point m_durationAsked;
};
