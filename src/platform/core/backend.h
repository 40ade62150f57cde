// The one seam between the game and a platform: window or none, input, frame pacing, drawing, sound.
#pragma once

#include <memory>
#include <string>

namespace pg {

class Engine;
class Input;
class AudioBackend;

// What a backend provides. The headless backend is the do-nothing twin of the window one and
// must stay as complete: everything but pixels and speakers.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Opens the window or offscreen surface of the given pixel size.
    virtual bool open(int width, int height, std::string& error) = 0;
    // Feeds this frame's events to the input; false once the player closed the window.
    virtual bool pumpEvents(Input& input) = 0;
    // Real seconds the coming frame stands for (the headless clock answers a fixed 1/60).
    virtual float frameSeconds() = 0;
    // Draws the engine's rendering model; called after the frame's step.
    virtual void draw(Engine& engine) = 0;
    // Paces the loop (vsync or a 60 Hz cap); nothing headless.
    virtual void present() = 0;
    // Writes the last drawn frame as PNG.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // The sound system players use.
    virtual std::shared_ptr<AudioBackend> audio() = 0;
    // Pixel size now (the window may have been resized).
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace pg
