// A control that pulses gently to draw the eye: its scale swings to 1.2 and back, without end.
#pragma once

#include "platform/core/object.h"

class Continue : public pg::Component {
public:
    void start() override;
};
