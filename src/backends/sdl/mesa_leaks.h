// Sanitizer builds: what LeakSanitizer should not blame on us when Mesa draws.
#pragma once

namespace pg {

// In AddressSanitizer builds keeps Mesa's EGL and driver libraries mapped for the life of the
// process, so the allocations they hold until exit can be named and suppressed; nothing otherwise.
void keepMesaMapped();

// Threads of this process now (sanitizer builds; 0 otherwise).
int liveThreads();
// Sanitizer builds: after the GL context is gone, waits a little for Mesa's worker threads to finish
// exiting, so the leak check at exit never meets a thread half way out. Nothing otherwise.
void awaitThreads(int atMost);

}  // namespace pg
