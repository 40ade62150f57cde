#include "game/background_save.h"

#include <utility>

#include "platform/services/services.h"

namespace game {

BackgroundSave::BackgroundSave(std::function<void()> save)
    : save_(std::make_shared<std::function<void()>>(std::move(save))), mediator_(&pg::Services::ads()) {
    listener_ = mediator_->addAppStateListener([mediator = mediator_, save = save_](pg::AppState state) {
        if (state != pg::AppState::Background) return;
        mediator->postFromAnyThread([save] {
            if (*save) (*save)();
        });
    });
}

BackgroundSave::~BackgroundSave() {
    *save_ = nullptr;
    // The services may have been replaced since (tests); the old mediator then goes with its listeners.
    if (mediator_ == &pg::Services::ads()) mediator_->removeAppStateListener(listener_);
}

}  // namespace game
