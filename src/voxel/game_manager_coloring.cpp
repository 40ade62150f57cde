// Choosing a palette colour and the paint bucket fill of the voxel screen.
#include "core/global_values.h"
#include "game/music_manager.h"
#include "game/toast.h"
#include "platform/render/mesh.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "voxel/blocks.h"
#include "voxel/game_manager.h"

namespace VoxelProject {

namespace {

// Selects a palette colour, opens the colour panel when the selected colour is pressed again, and
// fills the rest of the selected group with the paint bucket. A button's name is read as a group
// index. Selecting a group turns its kEmpty blocks to kGrey and deselecting turns them back, so
// the tags carry the state between the methods. The fill is a sequence spread over frames that
// turns kGrey blocks into kColor; while it runs, the bucket's tag blocks both a change of colour
// and a second fill.
void setBucketArt(pg::GameObject* bucket, const std::vector<std::shared_ptr<pg::Sprite>>& sprites, std::size_t k) {
    if (!bucket || bucket->childCount() < 2 || k >= sprites.size()) return;
    if (auto* image = bucket->child(1)->getComponent<pg::UiImage>()) image->setSprite(sprites[k]);
}

// Takes plain digits only: "12" gives 12, while "", "-3" and "4a" give -1. The bound is tested
// after each digit, so v cannot overflow at the next multiplication.
int parseName(const std::string& s) {
    int v = 0;
    if (s.empty()) return -1;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        if (v > 1000000) return -1;
    }
    return v;
}

}  // namespace

bool GameManager::paintBucketBusy() const { return paintBucket && !paintBucket->compareTag("unselected"); }

void GameManager::selectColor(pg::GameObject* button) {
    if (MusicManager::controller) MusicManager::controller->colorButtonSound();
    if (!button) return;
    const int n = parseName(button->name());
    if (n >= 0) colorButtonSelection(n);
}

void GameManager::colorButtonSelection(int n) {
    if (paintBucketBusy() || n < 0 || n >= groupCount()) return;
    if (n != colorIdentifer) {
        deselectPerviousColors();
        selectCurrentColors(n);
        return;
    }
    // The selected colour pressed again: its colour panel.
    colorPalleteGameobject = paletteButton(n);
    // colorList holds the colour that resetColor() returns to; the material holds the one shown
    // now, which the player may have changed.
    if (defaultColorinColorPallete) defaultColorinColorPallete->setColor(colorList[static_cast<std::size_t>(n)]);
    if (colorPicker) colorPicker->setColor(colorMaterialList[static_cast<std::size_t>(n)]->color());
    showCurrentSwatch(currentcolorinpallete);
    if (colorPallete) {
        colorPallete->transform().setLocalScale({1, 1, 1});
        colorPallete->setActive(true);
        if (colorPallete->childCount() > 0) openepanel(colorPallete->child(0));
    }
    GlobalValues::isPanelOpen = true;
}

void GameManager::selectCurrentColors(int n) {
    pg::GameObject* g = group(n);
    if (!g) return;
    colorIdentifer = n;
    showGroup(n);
    for (int j = 0; j < g->childCount(); ++j)
        if (pg::GameObject* b = g->child(j); b->compareTag(kEmpty)) b->setTag(kGrey);
    if (auto* cc = g->getComponent<ColorCompletion>()) cc->settotalBlocks();
    pg::GameObject* button = paletteButton(n);
    if (!button) return;
    button->transform().setLocalScale({kSelectedButtonScale, kSelectedButtonScale, 1});
    if (colorProgressBar && colorProgressBar->gameObject().parent())
        colorProgressBar->gameObject().parent()->transform().setParent(&button->transform(), false);
}

// colorIdentifer keeps its value here, which lets back() select the same group again after done()
// has deselected it.
void GameManager::deselectPerviousColors() {
    if (colorIdentifer == -1) return;
    pg::GameObject* g = group(colorIdentifer);
    if (!g) return;
    showGroup(colorIdentifer, false);
    // Blocks already tagged kColor are left alone, so progress survives a change of colour.
    for (int j = 0; j < g->childCount(); ++j)
        if (pg::GameObject* b = g->child(j); b->compareTag(kGrey)) b->setTag(kEmpty);
    if (pg::GameObject* button = paletteButton(colorIdentifer)) button->transform().setLocalScale({1, 1, 1});
}

void GameManager::selectNextColorButton() {
    for (int g = 0; g < groupCount(); ++g)
        if (remaining(g) != 0) {
            colorButtonSelection(g);
            return;
        }
}

void GameManager::paintbucket() {
    if (MusicManager::controller) MusicManager::controller->colorButtonSound();
    if (paintBucketBusy() || colorIdentifer < 0) return;
    if (remaining(colorIdentifer) != 0)
        startSequence(coloringBlockAnimation());
    else
        showToast("Cells Already Colored", 1.5f);
}

pg::Sequence GameManager::coloringBlockAnimation() {
    if (paintBucket) paintBucket->setTag("selected");
    setBucketArt(paintBucket, paintBucketSprites, 1);
    const int n = remaining(colorIdentifer);
    // n / (n / 10), written out: ten blocks a frame.
    const float budget = n > 0 ? static_cast<float>(n) / (static_cast<float>(n) / 10.0f) : 10.0f;
    float counter = 0;
    const int s = colorIdentifer;
    pg::GameObject* g = group(s);
    ColorCompletion* cc = g ? g->getComponent<ColorCompletion>() : nullptr;
    pg::ObjectRef groupRef(g);
    // The group can be destroyed while the sequence waits for a frame, so groupRef is tested
    // before g is touched on each pass.
    for (int j = 0; groupRef && j < g->childCount(); ++j) {
        pg::GameObject* b = g->child(j);
        if (!b->compareTag(kGrey)) continue;
        counter += 1;
        b->setTag(kColor);
        // The group's blocks share one material, so a later setColor() on it recolours them all at
        // once.
        if (auto* r = b->getComponent<pg::MeshRenderer>()) r->setSharedMaterial(colorMaterialList[static_cast<std::size_t>(s)]);
        noteColoured();
        if (cc) cc->complete();
        if (counter > budget) {
            co_await pg::NextFrame{};
            counter -= budget;
        }
    }
    setBucketArt(paintBucket, paintBucketSprites, 0);
    // Only this tag ends paintBucketBusy(); without it the palette and the bucket would stay
    // locked.
    if (paintBucket) paintBucket->setTag("unselected");
}

}  // namespace VoxelProject
