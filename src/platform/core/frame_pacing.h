// What the game asks of the display's pacing: waiting for vertical sync, and a frame-rate cap.
#pragma once

namespace pg {

// The window backend reads these every present; headless runs step a fixed clock and ignore them.
struct FramePacing {
    // 0: do not wait for vertical sync; 1: wait for every refresh where the driver can.
    static inline int vSyncCount = 1;
    // Frames a second the loop is held to when it does not wait for vertical sync.
    static inline int targetFrameRate = 60;
    static void reset() {
        vSyncCount = 1;
        targetFrameRate = 60;
    }
};

}  // namespace pg
