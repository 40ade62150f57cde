// The desktop's mouse, wheel, touch and keys as the engine's fingers and back key.
#include "backends/sdl/sdl_input.h"

#include <cmath>

namespace pg {

// Turns SDL mouse, wheel, touch and key events into finger presses, moves and lifts on an Input,
// one event per handle() call. Mouse gestures use finger ids 0 and 1, so a wheel pinch is ended
// before a button press or a real touch begins. A wheel event only changes the wanted span and
// endFrame() carries it out, so each frame needs beginFrame(), then its events, then endFrame().
// Points depend on the sizes last given to setSurface(), which has to follow a resize.
void SdlInput::setSurface(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    drawableW_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableH_ = drawableHeight > 0 ? drawableHeight : 1;
    scaleX_ = windowWidth > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowHeight) : 1.0f;
}

void SdlInput::beginFrame(double now) {
    now_ = now;
    ++frame_;
}

// With a 540 by 960 window over 1080 by 1920 pixels both scales are 2, so point (0, 0) becomes (1,
// 1919). Adding a half aims at the middle of the window point, not its corner.
Vec2 SdlInput::mousePoint(int x, int y) const {
    // SDL counts from the top-left in window points; the engine from the bottom-left in pixels.
    return {(static_cast<float>(x) + 0.5f) * scaleX_, static_cast<float>(drawableH_) - (static_cast<float>(y) + 0.5f) * scaleY_};
}

// SDL gives touches as shares of the window from 0 to 1, so only the drawable size matters here,
// not the scales.
Vec2 SdlInput::touchPoint(float nx, float ny) const {
    return {nx * static_cast<float>(drawableW_), (1.0f - ny) * static_cast<float>(drawableH_)};
}

// Takes the lowest id that neither the mouse gesture nor a real touch holds. While the left button
// is down the first touch gets 1; during a right-button pan it gets 2.
int SdlInput::freeFingerId() const {
    for (int id = 0;; ++id) {
        if ((left_ || pan_ || pinch_) && id == 0) continue;
        if ((pan_ || pinch_) && id == 1) continue;
        bool used = false;
        for (const auto& [_, f] : fingers_) used = used || f == id;
        if (!used) return id;
    }
}

void SdlInput::endPinch(Input& input) {
    if (!pinch_) return;
    input.fingerUp(0);
    input.fingerUp(1);
    pinch_ = false;
}

bool SdlInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                input.dropFile(e.drop.file);
                // SDL hands over ownership of the dropped path, so it is freed once the input has
                // been told.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding the key counts as one press.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                  e.key.keysym.sym == SDLK_AC_BACK))
                input.pressBack();
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = mousePoint(e.button.x, e.button.y);
            cursor_ = p;
            if (e.button.button == SDL_BUTTON_LEFT && !left_ && !pan_) {
                endPinch(input);
                input.fingerDown(0, p);
                left_ = true;
            } else if (e.button.button == SDL_BUTTON_RIGHT && !left_ && !pan_) {
                endPinch(input);
                const Vec2 off{config_.panSpan * 0.5f, 0};
                input.fingerDown(0, p - off);
                input.fingerDown(1, p + off);
                pan_ = true;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = mousePoint(e.motion.x, e.motion.y);
            // Followed even with no button down, because a wheel pinch opens around this point.
            cursor_ = p;
            if (left_) input.fingerMove(0, p);
            if (pan_) {
                const Vec2 off{config_.panSpan * 0.5f, 0};
                input.fingerMove(0, p - off);
                input.fingerMove(1, p + off);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = mousePoint(e.button.x, e.button.y);
            cursor_ = p;
            if (e.button.button == SDL_BUTTON_LEFT && left_) {
                input.fingerUp(0, p);
                left_ = false;
            } else if (e.button.button == SDL_BUTTON_RIGHT && pan_) {
                const Vec2 off{config_.panSpan * 0.5f, 0};
                input.fingerUp(0, p - off);
                input.fingerUp(1, p + off);
                pan_ = false;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            input.setScroll(notches);
            // The scroll is reported in any case, but a pinch must not take ids from fingers
            // already down.
            if (left_ || pan_ || !fingers_.empty()) break;
            if (!pinch_) {
                pinch_ = true;
                pinchFrame_ = frame_;
                pinchCentre_ = cursor_;
                span_ = pendingSpan_ = config_.pinchSpan;
                const Vec2 off{span_ * 0.5f, 0};
                input.fingerDown(0, pinchCentre_ - off);
                input.fingerDown(1, pinchCentre_ + off);
            }
            // From a span of 200, one notch up wants 224 and one down about 179. The limits keep
            // the span positive and finite however long the wheel turns.
            pendingSpan_ *= std::pow(config_.pinchStep, notches);
            pendingSpan_ = std::fmin(std::fmax(pendingSpan_, 8.0f), 8.0f * static_cast<float>(drawableW_ + drawableH_));
            lastWheel_ = now_;
            break;
        }
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) break;
            // Comes before the id is chosen: it frees 0 and 1, which an open pinch would withhold.
            endPinch(input);
            const int id = freeFingerId();
            fingers_[e.tfinger.fingerId] = id;
            input.fingerDown(id, touchPoint(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it != fingers_.end()) input.fingerMove(it->second, touchPoint(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            input.fingerUp(it->second, touchPoint(e.tfinger.x, e.tfinger.y));
            fingers_.erase(it);
            break;
        }
        default: break;
    }
    return true;
}

void SdlInput::endFrame(Input& input) {
    if (!pinch_) return;
    // The fingers move only from the frame after they went down, so the first notch is a
    // change of distance the game can see.
    if (pendingSpan_ != span_ && frame_ > pinchFrame_) {
        span_ = pendingSpan_;
        const Vec2 off{span_ * 0.5f, 0};
        input.fingerMove(0, pinchCentre_ - off);
        input.fingerMove(1, pinchCentre_ + off);
    } else if (pendingSpan_ == span_ && now_ - lastWheel_ > config_.pinchIdleSeconds) {
        // Reached only once the last wanted span has been delivered, so a lift cannot swallow a
        // notch.
        endPinch(input);
    }
}

}  // namespace pg
