#pragma once

// True when this session has a bus: an address is given or the user's bus socket is there.
// Without one the bus library would go on to start a bus of its own.
bool sessionBusAvailable();
