// Headless backend: the same seam as the window, without a display or sound card.
#include "backends/headless/headless_backend.h"

#include "platform/audio/audio.h"

namespace pg {

bool HeadlessBackend::open(int width, int height, std::string&) {
    width_ = width;
    height_ = height;
    return true;
}

bool HeadlessBackend::screenshot(const std::string&, std::string& error) {
    error = "the headless backend draws nothing; use the offscreen renderer for screenshots";
    return false;
}

std::shared_ptr<AudioBackend> HeadlessBackend::audio() {
    if (!audio_) audio_ = std::make_shared<RecordingAudioBackend>();
    return audio_;
}

}  // namespace pg
