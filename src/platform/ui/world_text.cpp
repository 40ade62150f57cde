// World text registration and bounds.
#include "platform/ui/world_text.h"

#include "platform/ui/text.h"

namespace pg {

namespace {
// Keeps one function-local static list of the world texts that are enabled, joined in onEnable and
// left in onDisable or the destructor, and derives each one's world bounds from the Text beside
// it.
LiveList<WorldText>& list() {
    static LiveList<WorldText> l;
    return l;
}
}  // namespace

WorldText::~WorldText() { list().remove(this); }

void WorldText::onEnable() { list().add(this); }
void WorldText::onDisable() { list().remove(this); }

Text* WorldText::text() const { return getComponent<Text>(); }

Bounds WorldText::bounds() const {
    const Text* t = text();
    // Without a Text the bounds shrink to a zero-size box at the object's position.
    if (!t) return {transform().position(), {}};
    const Rect r = t->rectTransform().rect();
    // Centre and half extents: a rect at (-2, 0) sized 4 x 2 gives (0, 1) and (2, 1), flat in z.
    const Bounds local{{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0}, {r.width * 0.5f, r.height * 0.5f, 0}};
    return transformBounds(transform().localToWorldMatrix(), local);
}

const std::vector<WorldText*>& WorldText::all() { return list().items(); }
std::uint64_t WorldText::revision() { return list().revision(); }

}  // namespace pg
