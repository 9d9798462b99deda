#pragma once

#include <QString>

// What went on air, as a log of the show hears of it.
namespace Air {

enum class Kind
{
    Track,
    Jingle,
    StationId,
    TimeCall
};

// Why an item left the air.
enum class End
{
    End,
    Next,
    Previous,
    Stop,
    PauseStop,
    Error
};

// Where an item plays; at most one item is on air in each at a time.
enum class Slot
{
    Track,
    Jingle,
    Voice
};

struct Item
{
    Kind kind = Kind::Track;
    QString artist;
    QString title;
    QString album;
    QString isrc;
    QString location;
    QString announcedText;
};

} // namespace Air

// Told by the show when an item starts and ends on air. An end for a slot with nothing on air
// means nothing, so whoever learns of an end first names its cause.
class IAirLog
{
public:
    virtual ~IAirLog() = default;

    virtual void itemStarted(Air::Slot slot, const Air::Item& item) = 0;
    virtual void itemEnded(Air::Slot slot, Air::End endedBy) = 0;
    // The whole show paused or went on; what is on air meanwhile is not playing.
    virtual void showPaused(bool paused) = 0;

    void allEnded(Air::End endedBy)
    {
        for (Air::Slot slot : {Air::Slot::Voice, Air::Slot::Track, Air::Slot::Jingle})
            itemEnded(slot, endedBy);
    }
};
