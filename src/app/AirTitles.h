#pragma once

#include "player/IAirLog.h"

#include <functional>

// Passes what the show tells on to the as-run log and names each track and jingle (a station ID
// file too) as it starts, for the broadcast's title. What the voice speaks names nothing:
// listeners keep the title of the music under it.
class AirTitles : public IAirLog
{
public:
    using TitleSink = std::function<void(const QString& artist, const QString& title)>;

    AirTitles(IAirLog& log, TitleSink started);

    void itemStarted(Air::Slot slot, const Air::Item& item) override;
    void itemEnded(Air::Slot slot, Air::End endedBy) override;
    void showPaused(bool paused) override;

private:
    IAirLog& m_log;
    TitleSink m_started;
};
