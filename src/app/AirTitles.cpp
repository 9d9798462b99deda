#include "app/AirTitles.h"

#include "playlist/PlaylistRules.h"

#include <utility>

AirTitles::AirTitles(IAirLog& log, TitleSink started) : m_log(log), m_started(std::move(started)) {}

void AirTitles::itemStarted(Air::Slot slot, const Air::Item& item)
{
    m_log.itemStarted(slot, item);
    if (slot == Air::Slot::Voice)
        return;
    // A jingle without tags is known by its file's name, as the playlist would show it.
    if (item.title.isEmpty() && item.artist.isEmpty())
        m_started({}, friendly(item.location));
    else
        m_started(item.artist, item.title);
}

void AirTitles::itemEnded(Air::Slot slot, Air::End endedBy)
{
    m_log.itemEnded(slot, endedBy);
}

void AirTitles::showPaused(bool paused)
{
    m_log.showPaused(paused);
}
