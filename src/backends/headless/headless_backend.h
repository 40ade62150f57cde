// The headless backend: a fixed 1/60 s clock, no pixels, every sound recorded in the journal.
#pragma once

#include "platform/core/backend.h"

namespace pg {

class HeadlessBackend : public Backend {
public:
    const char* name() const override { return "headless"; }
    bool open(int width, int height, std::string& error) override;
    bool pumpEvents(Input&) override { return true; }
    float frameSeconds() override { return step_; }
    void draw(Engine&) override {}
    void present() override {}
    bool screenshot(const std::string& path, std::string& error) override;
    std::shared_ptr<AudioBackend> audio() override;
    int width() const override { return width_; }
    int height() const override { return height_; }

    void setFrameSeconds(float s) { step_ = s; }

private:
    int width_ = 1080;
    int height_ = 1920;
    float step_ = 1.0f / 60.0f;
    std::shared_ptr<AudioBackend> audio_;
};

}  // namespace pg
