#pragma once

#include <QString>

// The playlist as the sequencer and the transport commands see it.
class IPlaylist
{
public:
    virtual ~IPlaylist() = default;

    virtual int count() const = 0;
    // Empty text for a position outside the list.
    virtual QString path(int k) const = 0;
    virtual QString name(int k) const = 0;
    // False for an entry marked "not announced"; true outside the list.
    virtual bool announced(int k) const = 0;
    // Selects entry k in every view of the list; nothing happens when k is outside the list.
    virtual void select(int k) = 0;
    // Position of the selected entry, -1 when none is selected.
    virtual int selected() const = 0;
};
