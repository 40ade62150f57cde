// The common face of everything that draws: world bounds and draw order.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pg {

// The axis-aligned box that holds the local box `local` once placed by m.
Bounds transformBounds(const Mat4& m, const Bounds& local);

class Renderer : public Component {
public:
    // World-space axis-aligned bounds of what is drawn.
    virtual Bounds bounds() const = 0;

    // Lower layers, then lower orders, draw first (sprites and particles; meshes use depth).
    int sortingLayerId() const { return sortingLayerId_; }
    void setSortingLayerId(int id) { sortingLayerId_ = id; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

private:
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
};

}  // namespace pg
