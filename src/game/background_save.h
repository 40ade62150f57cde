// A screen's save when the app goes to the background: the system may end a backgrounded app (or
// the browser drop its page) without another frame, so work kept only for the leave would be lost.
#pragma once

#include <functional>
#include <memory>

#include "platform/services/ads.h"

namespace game {

// Calls save on the main thread after every background notice, for as long as it lives. Held by
// the screen's controller, so a notice still on its way when the screen goes reaches nothing.
class BackgroundSave {
public:
    explicit BackgroundSave(std::function<void()> save);
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

private:
    // Main thread only: the listener passes it on without calling or changing it.
    std::shared_ptr<std::function<void()>> save_;
    pg::AdMediator* mediator_;
    pg::AdMediator::ListenerId listener_;
};

}  // namespace game
