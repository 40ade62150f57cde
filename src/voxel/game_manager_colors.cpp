// Own colours, the background colour and the five surface styles of the voxel screen.
#include <algorithm>

#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/music_manager.h"
#include "game/panel_pop.h"
#include "platform/core/journal.h"
#include "platform/motion/motion.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

namespace {

// Applies the player's own colours, the background colour and the surface style, and keeps the
// group colours and the style in the preferences under the current category and model. The object
// that opened the colour panel decides the target: the one named "background" changes the camera
// and AdsBar, anything else the selected group. Picker reports pass through pickerReport() and
// change the view at once, while saveColor() writes the last reported colour to the preferences. A
// style is stored as soon as it is picked, and paintTextureSelection() reads it back.
pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }
std::string materialKey() { return keys::voxelMaterial(GlobalValues::currentCategory, GlobalValues::currentVoxelModel); }

// The position found here also serves as the child index under shaderBase, so the names and the
// option buttons must stand in the same order.
int optionIndex(const std::string& name) {
    for (int i = 0; i < 5; ++i)
        if (name == GameManager::kOptionNames[i]) return i;
    return -1;
}

// A null opener counts as not the background.
bool openedByBackground(const pg::GameObject* o) { return o && o->name() == "background"; }

// Scaled to nothing and hidden: a rect of no size would still answer hit tests at its anchor.
void hidePanel(pg::GameObject* panel) {
    if (!panel) return;
    panel->transform().setLocalScale({0, 0, 0});
    panel->setActive(false);
}

}  // namespace

// For a style other than Simple, optionTexture_ must already hold that style's texture, so callers
// set it first.
void GameManager::applyOption(const std::string& option, const std::shared_ptr<pg::Material>& m) {
    if (!m) return;
    if (option == "Simple") {
        m->setShader("Standard");
        m->setMainTexture(nullptr);
        return;
    }
    m->setShader("Korvel/" + option);
    m->setMainTexture(optionTexture_);
}

void GameManager::paintTextureSelection() {
    std::string option = prefs().getString(keys::voxelMaterial(GlobalValues::currentCategory, GlobalValues::currentVoxelModel), "Simple");
    int k = optionIndex(option);
    // An unknown stored name falls back to Simple for this visit only; the preference itself is
    // not rewritten.
    if (k < 0) {
        pg::log::error("material option \"" + option + "\" is not one of the five; showing Simple");
        option = "Simple";
        k = 0;
    }
    materialOption_ = option;
    optionTexture_ = k == 0 ? nullptr : pg::Assets::texture("Effects/" + option + "/Texture");
    applyOption(option, colorMaterial);
    selectedOption = shaderBase && k < shaderBase->childCount() ? shaderBase->child(k) : nullptr;
    if (selectedOption) selectedOption->transform().setLocalScale({kSelectedOptionScale, kSelectedOptionScale, 1});
}

void GameManager::textureColorSelection(pg::GameObject* option) {
    clickSound();
    if (!option) return;
    const std::string name = option->name();
    // Refused before anything is stored, so a wrongly named button cannot put an unknown style
    // into the preferences.
    if (optionIndex(name) < 0) return;
    prefs().setString(materialKey(), name);
    materialOption_ = name;
    optionTexture_ = name == "Simple" ? nullptr : pg::Assets::texture("Effects/" + name + "/Texture");
    for (auto& m : colorMaterialList) applyOption(name, m);
    applyOption(name, colorMaterial);
    // The old button shrinks before the new one grows. When the same button is picked twice, the
    // opposite order would leave it at normal size.
    if (selectedOption) selectedOption->transform().setLocalScale({1, 1, 1});
    option->transform().setLocalScale({kSelectedOptionScale, kSelectedOptionScale, 1});
    selectedOption = option;
    if (shaderBase) pg::MotionService::instance().scaleX(shaderBase, 0, 0.2f).setDelay(0.15f);
}

void GameManager::dropDownListFunction() {
    clickSound();
    if (!shaderBase) return;
    // Only a fully closed (0) or fully open (1) list reacts; a press during the 0.2 second tween
    // finds a value between and is ignored.
    const float x = shaderBase->transform().localScale().x;
    if (x == 0)
        pg::MotionService::instance().scaleX(shaderBase, 1, 0.2f);
    else if (x == 1)
        pg::MotionService::instance().scaleX(shaderBase, 0, 0.2f);
}

void GameManager::openColorPallete(pg::GameObject* backgroundButton) {
    clickSound();
    colorPalleteGameobject = backgroundButton;
    showCurrentSwatch(currentcolorinpallete);
    if (colorPicker) colorPicker->setColor(currentcolorinpallete);
    if (colorPallete) {
        colorPallete->transform().setLocalScale({1, 1, 1});
        colorPallete->setActive(true);
        if (colorPallete->childCount() > 0) colorPallete->child(0)->transform().setLocalScale({1, 1, 1});
    }
    GlobalValues::isPanelOpen = true;
}

void GameManager::showCurrentSwatch(pg::Color c) {
    // The swatch stays opaque whatever alpha the caller passes.
    c.a = 1;
    if (currentColorinColorPallete) currentColorinColorPallete->setColor(c);
}

void GameManager::pickerReport(pg::Color c) {
    changeColor(c);
    showCurrentSwatch(c);
    // Runs even when changeColor() swallowed the report, so saveColor() stores what the picker
    // last showed.
    currentcolorinpallete = c;
}

void GameManager::applyOwnColor(int s, pg::Color c) {
    // colorIdentifer is -1 while no group is selected; such an index must not reach the casts
    // below.
    if (s < 0 || s >= groupCount()) return;
    colorMaterialList[static_cast<std::size_t>(s)]->setColor(c);
    if (colorProgressBar) colorProgressBar->setColor(c);
    showInPalette(s, c);
    // The grey version follows the new colour, and it is replaced before showGroup() draws the
    // group again.
    greyColorList[static_cast<std::size_t>(s)] = greyOf(c);
    showGroup(s);
}

void GameManager::changeColor(pg::Color c) {
    // The first report is dropped, so it recolours neither the background nor a group.
    if (isFirstTimeColorChange) {
        isFirstTimeColorChange = false;
        return;
    }
    showCurrentSwatch(c);
    if (openedByBackground(colorPalleteGameobject)) {
        if (cam) cam->setBackgroundColor(c);
        if (AdsBar) AdsBar->setColor(c);
        return;
    }
    applyOwnColor(colorIdentifer, c);
}

void GameManager::saveColor() {
    clickSound();
    GlobalValues::isPanelOpen = false;
    hidePanel(colorPallete);
    // The panel is closed by now in every case; a background colour is not written to the
    // preferences.
    if (!colorPalleteGameobject || openedByBackground(colorPalleteGameobject) || colorIdentifer < 0) return;
    const int c = GlobalValues::currentCategory, m = GlobalValues::currentVoxelModel;
    prefs().setString(keys::voxelColor(c, m, colorIdentifer), formatStoredColor(currentcolorinpallete));
}

void GameManager::resetColor() {
    clickSound();
    if (openedByBackground(colorPalleteGameobject)) {
        if (cam) cam->setBackgroundColor(pg::Color::white());
        if (AdsBar) AdsBar->setColor(pg::Color::white());
    } else if (colorIdentifer >= 0 && colorIdentifer < groupCount()) {
        applyOwnColor(colorIdentifer, colorList[static_cast<std::size_t>(colorIdentifer)]);
        // Deleting the key, rather than storing the original colour, leaves the group without a
        // colour of the player's own.
        prefs().deleteKey(keys::voxelColor(GlobalValues::currentCategory, GlobalValues::currentVoxelModel, colorIdentifer));
    }
    hidePanel(colorPallete);
    GlobalValues::isPanelOpen = false;
}

void GameManager::openepanel(pg::GameObject* panel) { popPanelOpen(panel); }

void GameManager::closepanel(pg::GameObject* panel) {
    popPanelClosed(panel, [] {});
}

}  // namespace VoxelProject
