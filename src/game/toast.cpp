// The message line: opaque while shown, transparent once its hide falls due.
#include "game/toast.h"

#include <optional>
#include <utility>

#include "game/layout_kit.h"
#include "game/loading_script.h"
#include "platform/core/journal.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// Shows one message at a time by raising the group's opacity, and schedules Hide to drop it again.
// A message reaches display either through Show, which journals it first, or through gPosted,
// where postToast leaves it for the next toast's start. The current pointer tells the free
// functions which toast is up.
void Toast::awake() {
    current = this;
    if (!group) group = gameObject().getComponent<pg::OpacityGroup>();
    if (!text) text = gameObject().getComponentInChildren<pg::Text>(true);
    if (group) {
        group->setAlpha(0);
        group->setBlocksInput(false);
    }
}

namespace {

// Holds a single message outside any toast, so it outlasts the screen; a later post replaces one
// still waiting.
std::optional<std::pair<std::string, float>> gPosted;

}  // namespace

void Toast::start() {
    if (!gPosted) return;
    auto [message, delay] = std::move(*gPosted);
    gPosted.reset();
    // Calls display and not Show, because postToast has already journaled this message and Show
    // would record it twice.
    display(message, delay);
}

void Toast::onDestroy() {
    // The next screen's toast may have registered already, and its pointer must stay.
    if (current == this) current = nullptr;
}

void Toast::Show(const std::string& message, float hideDelay) {
    pg::Journal::instance().record(pg::JournalKind::Toast, message);
    display(message, hideDelay);
}

void Toast::display(const std::string& message, float hideDelay) {
    if (text) text->setText(message);
    if (group) group->setAlpha(1);
    invoke("Hide", hideDelay, [this] { Hide(); });
}

void Toast::Hide() {
    if (group) group->setAlpha(0);
}

void showToast(const std::string& message, float hideDelay) {
    if (Toast::current)
        Toast::current->Show(message, hideDelay);
    else
        pg::Journal::instance().record(pg::JournalKind::Toast, message);
}

void postToast(const std::string& message, float hideDelay) {
    if (Toast::current && !LoadingScript::sceneLoading) {
        Toast::current->Show(message, hideDelay);
        return;
    }
    pg::Journal::instance().record(pg::JournalKind::Toast, message);
    gPosted.emplace(message, hideDelay);
}

pg::GameObject* createToast(pg::GameObject* canvas) { return createToast(canvas, {0.5f, 0.12f}, {900, 140}); }

pg::GameObject* createToast(pg::GameObject* canvas, pg::Vec2 anchor, pg::Vec2 size, pg::Vec2 pos) {
    auto* o = kit::rect("Toast", canvas, anchor, size, pos);
    kit::image(o, pg::Color(0.1f, 0.1f, 0.12f, 0.85f), "UI/RoundedRect").setRaycastTarget(false);
    auto& group = o->addComponent<pg::OpacityGroup>();
    group.setBlocksInput(false);
    // The margins leave 852 by 124 for the text in the default 900 by 140 toast.
    auto& t = kit::label(kit::stretched("text", o, 24, 8, 24, 8), "", 46, pg::Color::white());
    t.setBestFit(true);
    // Small enough at the least for three lines of the longest message in any language.
    t.setBestFitRange(24, 46);
    // Added after the group and the label, so awake can find both by lookup even if it runs before
    // the assignments below.
    auto& toast = o->addComponent<Toast>();
    toast.group = &group;
    toast.text = &t;
    return o;
}
