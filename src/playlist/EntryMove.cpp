/*
 * Shifts only the indexes between the two positions: a move from 1 to 3 turns 2 and 3 into 1 and
 * 2.
 */
#include "playlist/EntryMove.h"

int indexAfterMove(int index, int from, int to)
{
    if (index < 0)
        return index;
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}
