// Colour fade of the title label, a sequence that never ends.
#include "home/title_animation.h"

#include "platform/core/engine.h"
#include "platform/ui/text.h"

// Rests 5 to 10 seconds, then moves the label from one list colour to the next by factor each
// frame, without end. Enabling stops a sequence still running before it starts another, so two
// never advance the shared counter and indices together.
void TitleAnimation::onEnable() {
    if (running_) stopSequence(running_);
    running_ = startSequence(fade());
}

void TitleAnimation::onDisable() {
    if (running_) stopSequence(running_);
    running_ = 0;
}

pg::Sequence TitleAnimation::fade() {
    for (;;) {
        co_await pg::WaitSeconds{pg::Engine::current().random().range(5.0f, 10.0f)};
        // Fewer than two colours leave nothing to blend.
        const int n = static_cast<int>(colorList.size());
        if (n < 2 || !text) continue;
        for (;;) {
            // With the default factor of 0.04 a blend takes about 25 frames, whatever the frame
            // rate.
            if (counter >= 1) {
                counter = 0;
                currentColorIndex = nextColorIndex;
                nextColorIndex = (nextColorIndex + 1) % n;
                break;
            }
            counter += factor;
            const auto at = [&](int i) { return colorList[static_cast<std::size_t>(((i % n) + n) % n)]; };
            text->setColor(pg::Color::lerp(at(currentColorIndex), at(nextColorIndex), counter));
            co_await pg::NextFrame{};
        }
    }
}
