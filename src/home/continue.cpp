// The pulse: a ping-pong scale tween that lives as long as its object.
#include "home/continue.h"

#include "platform/motion/motion.h"

void Continue::start() {
    pg::MotionService::instance()
        .scale(&gameObject(), 1.2f, 1.0f)
        .setEase(pg::Ease::Linear)
        .setLoops(-1, pg::LoopType::PingPong);
}
