// A probe of the main thread's answers for trials by hand: with LECTAVO_STALL_LOG naming a
// file, a timer ticks every 10 ms on the event loop and each tick that comes more than 20 ms
// late is written to the file at once ("<ms since start> <ms late>"), so the longest time the
// program did not answer can be read while it runs, and after it was ended. Off otherwise.
#pragma once

namespace fw {

// Starts the probe when LECTAVO_STALL_LOG is set; main thread, once, after the application.
void startStallProbeFromEnvironment();

}  // namespace fw
