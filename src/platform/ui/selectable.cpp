// Control states, tints, button clicks and toggle switching.
#include "platform/ui/selectable.h"

#include <algorithm>

namespace pg {

// ---------------- Selectable ----------------

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    refreshTint();
}

bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && OpacityGroup::interactableAt(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    // An explicitly set null stays null and turns tinting off; the fallback to the object's own
    // graphic holds only until setTargetGraphic is first called.
    if (targetSet_) return target_.get();
    return gameObject().getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* g) {
    // The old graphic is reset before target_ changes, because targetGraphic() could not find it
    // afterwards.
    if (Graphic* old = targetGraphic(); old && old != g) old->setTint(Color::white());
    target_.reset(g);
    targetSet_ = true;
    refreshTint();
}

void Selectable::setTransition(Transition t) {
    transition_ = t;
    // refreshTint returns at once for None, so the last tint has to be cleared here.
    if (t == Transition::None)
        if (Graphic* g = targetGraphic()) g->setTint(Color::white());
    refreshTint();
}

void Selectable::setColors(const ColorTint& c) {
    colors_ = c;
    refreshTint();
}

bool Selectable::isSelected() const {
    EventSystem* es = EventSystem::current();
    return es && es->currentSelected() == &gameObject();
}

SelectionState Selectable::currentState() const {
    // The order sets the priority: a control that is both pressed and selected shows Pressed, and
    // one that is not interactable shows Disabled whatever else holds.
    if (!isInteractable()) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    if (isSelected()) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::refreshTint() {
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    switch (currentState()) {
        case SelectionState::Normal: g->setTint(colors_.normal); break;
        case SelectionState::Pressed: g->setTint(colors_.pressed); break;
        case SelectionState::Selected: g->setTint(colors_.selected); break;
        case SelectionState::Disabled: g->setTint(colors_.disabled); break;
    }
}

void Selectable::onPointerDown(UiPointerEvent&) {
    pointerDown_ = true;
    // A press counts as inside without waiting for an enter event.
    pointerInside_ = true;
    refreshTint();
}

void Selectable::onPointerUp(UiPointerEvent&) {
    pointerDown_ = false;
    refreshTint();
}

void Selectable::onPointerEnter(UiPointerEvent&) {
    pointerInside_ = true;
    refreshTint();
}

void Selectable::onPointerExit(UiPointerEvent&) {
    // pointerDown_ is kept, so sliding off drops the pressed look and sliding back on restores it.
    pointerInside_ = false;
    refreshTint();
}

void Selectable::onDisable() {
    // Without this, a control disabled in mid-press could come back still looking pressed.
    pointerDown_ = pointerInside_ = false;
    refreshTint();
}

// ---------------- Button ----------------

void Button::press() {
    if (!isInteractable()) return;
    EventSystem::reportClick(gameObject());
    onClick_.invoke();
}

void Button::onPointerClick(UiPointerEvent&) { press(); }

// ---------------- Toggle ----------------

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    // The group goes first, so the others are off before this one turns on. Switching from A to B
    // tells A's listeners false, then B's listeners true; while A's run, B still reads as off.
    if (on && group_) group_->turnedOn(this, notify);
    if (isOn_ == on) {
        // An unchanged value tells no listener, but the graphic is still brought in line.
        showGraphic();
        return;
    }
    isOn_ = on;
    showGraphic();
    if (notify) onValueChanged_.invoke(on);
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::setGraphic(Graphic* g) {
    graphic_.reset(g);
    showGraphic();
}

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->removeToggle(this);
    group_.reset(g);
    if (g) {
        g->add(this);
        // A toggle that joins while on wins over the one already on, which is turned off with
        // notification.
        if (isOn_) g->turnedOn(this, true);
    }
}

void Toggle::press() {
    if (!isInteractable()) return;
    ToggleGroup* g = group_.get();
    // Returns before the click is reported. This guards taps only: setIsOn(false) can still leave
    // the group with none on.
    if (isOn_ && g && !g->allowSwitchOff()) return;
    EventSystem::reportClick(gameObject());
    setIsOn(!isOn_);
}

void Toggle::onPointerClick(UiPointerEvent&) { press(); }

void Toggle::onDestroy() {
    if (ToggleGroup* g = group_.get()) g->removeToggle(this);
}

// ---------------- ToggleGroup ----------------

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    // toggles() returns a separate list, so a listener that changes the membership does not
    // disturb this loop. allowSwitchOff_ is not consulted.
    for (Toggle* t : toggles()) t->set(false, notify);
}

void ToggleGroup::add(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.push_back(t);
}

void ToggleGroup::removeToggle(Toggle* t) {
    // Entries whose reference no longer resolves are swept out along with t.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const ComponentRef<Toggle>& r) { return !r.get() || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::turnedOn(Toggle* on, bool notify) {
    for (Toggle* t : toggles())
        if (t != on && t->isOn()) {
            // Written directly, with the graphic updated before the listeners run, so they see the
            // toggle already off.
            t->isOn_ = false;
            t->showGraphic();
            if (notify) t->onValueChanged_.invoke(false);
        }
}

}  // namespace pg
