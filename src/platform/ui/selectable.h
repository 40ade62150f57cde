// Controls: the selectable base with its colour-tint transition, buttons, toggles and toggle groups.
#pragma once

#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace pg {

enum class SelectionState { Normal, Pressed, Selected, Disabled };

// Tints multiplied into the target graphic's colour in each state.
struct ColorTint {
    Color normal = Color::white();
    Color pressed = Color::bytes(200, 200, 200);
    Color selected = Color::bytes(245, 245, 245);
    Color disabled = Color::bytes(200, 200, 200, 128);
};

enum class Transition { None, ColorTint };

// A control that can hold the selection (the input focus). A plain Selectable marks any object as a
// control for the selection rule. The tint follows the state at once, no fade.
class Selectable : public Component,
                   public UiPointerDownHandler,
                   public UiPointerUpHandler,
                   public UiPointerEnterHandler,
                   public UiPointerExitHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Own flag, active and enabled, and no opacity group above turning interaction off.
    bool isInteractable() const;

    // The graphic the transition tints; the graphic on the same object unless set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void setTransition(Transition t);
    const ColorTint& colors() const { return colors_; }
    void setColors(const ColorTint& c);

    SelectionState currentState() const;
    bool isPressed() const { return pointerDown_ && pointerInside_; }
    bool isSelected() const;

    // Re-apply the tint for the current state (done on every change and once a frame).
    void refreshTint();

    // Told by the event system when the selection moves to or away from this control.
    virtual void onSelect() {}
    virtual void onDeselect() {}

    void onPointerDown(UiPointerEvent& e) override;
    void onPointerUp(UiPointerEvent& e) override;
    void onPointerEnter(UiPointerEvent& e) override;
    void onPointerExit(UiPointerEvent& e) override;
    void onEnable() override { refreshTint(); }
    void onDisable() override;
    void lateUpdate() override { refreshTint(); }

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorTint colors_;
    ComponentRef<Graphic> target_;
    bool targetSet_ = false;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

// Taps run the click listeners. A click plays no sound of its own: the game's handlers do.
class Button : public Selectable, public UiPointerClickHandler {
public:
    UiEvent<>& onClick() { return onClick_; }
    // Click as a tap would: only when active and interactable; reported to the event system first.
    void press();

    void onPointerClick(UiPointerEvent& e) override;

private:
    UiEvent<> onClick_;
};

class ToggleGroup;

// A switch. Its graphic (a tick) is enabled while it is on.
class Toggle : public Selectable, public UiPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Changing the value tells the listeners; the group, if any, turns the others off.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* g);

    // A tap flips it (inside a group that must keep one on, tapping the one that is on does nothing).
    void press();
    void onPointerClick(UiPointerEvent& e) override;
    void onDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();

    bool isOn_ = false;
    UiEvent<bool> onValueChanged_;
    ComponentRef<Graphic> graphic_;
    ComponentRef<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff false, tapping the one that is on keeps it on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
    std::vector<Toggle*> toggles() const;
    Toggle* activeToggle() const;
    bool anyTogglesOn() const { return activeToggle() != nullptr; }
    void setAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void add(Toggle* t);
    void removeToggle(Toggle* t);
    void turnedOn(Toggle* t, bool notify);

    std::vector<ComponentRef<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace pg
