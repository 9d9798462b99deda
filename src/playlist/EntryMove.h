#pragma once

// Where an index into the playlist points after the entry at `from` has moved to `to` (its
// position afterwards): it follows the entry it pointed to. -1 stays -1.
int indexAfterMove(int index, int from, int to);
