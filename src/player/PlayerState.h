#pragma once

#include <QString>

#include <cstdint>

// The player window's public state; the other windows and the sequencer read and write it.
struct PlayerState
{
    QString ag;
    QString TextToShow;
    std::int16_t i = -1;
    int c = 0;
    double RefTime = 0.2;
    int OldC = 0;
    std::int32_t OldX = 0;
    bool si = false;
    bool stopit = false;
    bool DisableID3 = false;
};
