// Light registration.
#include "platform/render/light.h"

#include "platform/render/render_registry.h"

namespace pg {

// Keeps the light in the render registry while it is enabled; destruction also removes it.
Light::~Light() { RenderRegistry::instance().remove(this); }
void Light::onEnable() { RenderRegistry::instance().add(this); }
void Light::onDisable() { RenderRegistry::instance().remove(this); }

}  // namespace pg
