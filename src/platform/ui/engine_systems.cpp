// Wiring of the standard engine systems.
#include "platform/ui/engine_systems.h"

#include "platform/motion/motion.h"

namespace pg {

EngineSystems::EngineSystems(Engine& engine) : events_(engine) {
    engine.addSystem(&hooks_);
    engine.addSystem(&release_);
    events_.setPointerOverUiListener([this](bool over) { hooks_.setBlockedByUi(over); });
    MotionService::instance();
}

}  // namespace pg
