// The colour picker: hue, saturation and value, with red, green and blue, picked on a square and a bar.
#pragma once

#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace pg {

// HSV with every part in [0, 1] (hue 1 = 360 degrees, the same red as 0).
struct Hsv {
    float h = 0, s = 0, v = 0;
};
Color hsvToRgb(Hsv hsv, float alpha = 1);
Hsv rgbToHsv(Color c);

class ColorPicker;

// A touch area of the picker: the saturation/value square (x saturation, y value) or the hue bar
// (hue along its length, left to right, or bottom to top when it is taller than wide).
class ColorPickerArea : public Component, public UiPointerDownHandler, public UiDragHandler {
public:
    enum class Kind { SaturationValue, Hue };
    Kind kind = Kind::SaturationValue;
    ColorPicker* picker() const;

    void onPointerDown(UiPointerEvent& e) override;
    void onInitializePotentialDrag(UiPointerEvent& e) override { e.useDragThreshold = false; }
    void onBeginDrag(UiPointerEvent& e) override { pick(e.position); }
    void onDrag(UiPointerEvent& e) override { pick(e.position); }
    void onEndDrag(UiPointerEvent&) override {}

private:
    void pick(Vec2 screen);
};

// Reports every change of its colour, also one made through setColor, unless the new colour equals
// the current one. color() returns exactly what setColor was given; picking on the square or bar sets
// the colour from HSV. Hue is kept when saturation or value reaches 0, so the square does not jump.
//
// Without parts of the layout's own it builds default ones when it wakes: the square
// "SaturationValue" filling the top and the bar "Hue" along the bottom (kHueBarShare of the height),
// each with a handle image; setting parts later replaces them. The square is tinted with the pure
// hue: give it a sprite that fades to white across and to black downwards, and give the bar a
// rainbow sprite; the picker itself needs neither.
class ColorPicker : public Component {
public:
    static constexpr float kHueBarShare = 0.15f;

    Color color() const { return color_; }
    void setColor(Color c);
    Hsv hsv() const { return hsv_; }
    float hue() const { return hsv_.h; }
    float saturation() const { return hsv_.s; }
    float value() const { return hsv_.v; }
    void setHsv(Hsv hsv);
    UiEvent<Color>& onColorChanged() { return onColorChanged_; }

    UiImage* saturationValueArea() const { return svArea_.get(); }
    UiImage* hueBar() const { return hueBar_.get(); }
    // Images that mark the picked spot (moved over the square and along the bar); optional.
    void setParts(UiImage* saturationValueArea, UiImage* hueBar, RectTransform* svHandle = nullptr,
                  RectTransform* hueHandle = nullptr);
    void buildDefaultParts();

    // From the areas: a point in the area as fractions of its rect (clamped).
    void pickSaturationValue(Vec2 fraction);
    void pickHue(float fraction);

    void awake() override;

private:
    void changed(Color c);
    void showParts();

    Color color_ = Color::white();
    Hsv hsv_{0, 0, 1};
    ComponentRef<UiImage> svArea_;
    ComponentRef<UiImage> hueBar_;
    ComponentRef<RectTransform> svHandle_;
    ComponentRef<RectTransform> hueHandle_;
    bool partsSet_ = false;
    std::vector<ObjectRef> builtParts_;  // the default parts, dropped when the layout sets its own
    UiEvent<Color> onColorChanged_;
};

}  // namespace pg
