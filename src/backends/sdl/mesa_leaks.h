// Sanitizer builds: what LeakSanitizer should not blame on us when Mesa draws.
#pragma once

namespace pg {

// In AddressSanitizer builds keeps Mesa's EGL and driver libraries mapped for the life of the
// process, so the allocations they hold until exit can be named and suppressed; nothing otherwise.
void keepMesaMapped();

}  // namespace pg
