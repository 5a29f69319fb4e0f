#pragma once

#include <csignal>

// What the signal handlers ask of the loop; the simulator's only mutable globals.
extern volatile std::sig_atomic_t stopRequested;  // SIGTERM, SIGINT
extern volatile std::sig_atomic_t strayRequested; // SIGUSR1
extern volatile std::sig_atomic_t pullRequested;  // SIGUSR2

// Sets the handlers of the signals above and ignores SIGPIPE.
void installSignalHandlers();
