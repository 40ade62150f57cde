// Texts drawn in the world by the cameras (the pixel-art numbers that pan and zoom with the picture).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/live_list.h"
#include "platform/render/renderer.h"

namespace pg {

class Text;

// Put next to a pg::Text on an object outside any Canvas: the text is then drawn in the world,
// its rect and layout in the object's local units placed by its Transform (one local unit is one
// world unit at scale 1), and sorted with sprites and particles by sortingLayerId / sortingOrder.
// Without it such a text is not drawn at all.
class WorldText : public Renderer, public LiveEntry {
public:
    ~WorldText() override;

    // The text on the same object, or null.
    Text* text() const;
    Bounds bounds() const override;

    void onEnable() override;
    void onDisable() override;

    // Every enabled world text, in enable order, for the drawing backend.
    static const std::vector<WorldText*>& all();
    static std::uint64_t revision();
};

}  // namespace pg
