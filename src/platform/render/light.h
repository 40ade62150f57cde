// Lights for the lit "Standard" shader.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/live_list.h"

namespace pg {

enum class LightType { Directional };

// A directional light shines along its transform's forward axis.
class Light : public Component, public LiveEntry {
public:
    ~Light() override;

    LightType type() const { return type_; }
    void setType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    // World direction the light travels in.
    Vec3 direction() const { return transform().forward(); }

    void onEnable() override;
    void onDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::white();
    float intensity_ = 1;
};

}  // namespace pg
