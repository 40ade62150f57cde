// Building the voxel model: screen start, the model file, colour groups, blocks, palette, the restore of a
// saved colouring and the two views of uncoloured blocks.
#include <algorithm>
#include <cmath>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "game/toast.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "promotion/ad_rules.h"
#include "voxel/blocks.h"
#include "voxel/game_manager.h"
#include "voxel/model_collider.h"

namespace VoxelProject {

namespace {

pg::PreferenceStore& prefs() { return pg::PreferenceStore::current(); }
// The progress, state and own-colour keys are rebuilt from this category and model number at each
// use, so changing either during a visit would point them at another model's records.
int category() { return GlobalValues::currentCategory; }
int model() { return GlobalValues::currentVoxelModel; }

// A saved colouring that does not fit the model is kept, but the player sees the model start afresh.
constexpr const char* kStateDoesNotFit = "Saved colouring did not fit; starting afresh";

// Object names double as counters, so this reads a name as a whole number. An empty name, a
// non-digit or a null object gives 0. The limit is tested after each digit: v is at most 100000000
// before the next step, which gives at most 1000000009 and still fits an int.
int nameNumber(const pg::GameObject* o) {
    if (!o) return 0;
    const std::string& s = o->name();
    int v = 0;
    bool any = false;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        any = true;
        if (v > 100000000) return 0;
    }
    return any ? v : 0;
}

}  // namespace

std::string GameManager::designEvent(const std::string& path) const {
    auto& app = pg::Services::app();
    return app.productName() + ":" + app.version() + ":" + path;
}

// An index outside the list is reported as its number, so events still tell categories apart.
std::string GameManager::categoryName() const {
    const auto& names = GlobalValues::categories;
    const int c = category();
    return c >= 0 && c < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(c)] : std::to_string(c);
}

void GameManager::awake() {
    cam = gameObject().getComponent<pg::Camera>();
    if (!cam) cam = pg::Camera::main();
    // The callback captures this; backgroundSave_ is a member, so it is destroyed together with
    // the component it calls.
    backgroundSave_.emplace([this] { saveInBackground(); });
}

void GameManager::start() {
    paintTextureSelection();
    initilization();
    // When the model could not be opened, giveUp has already started leaving, so neither the
    // picker nor the ad timer is set up.
    if (failed_) return;
    if (colorPicker) {
        // The listener holds an ObjectRef and looks the component up on each report, so a picker
        // that outlives this screen's object finds nothing to call.
        pg::ObjectRef self(&gameObject());
        colorPicker->onColorChanged().addListener([self](pg::Color c) {
            if (auto* o = self.get())
                if (auto* gm = o->getComponent<GameManager>()) gm->pickerReport(c);
        });
    }
    startSequence(promotion::interstitialTimer());
}

void GameManager::onDestroy() {
    // The shared pointer is cleared only while it still names this screen's model root; another
    // model set there in the meantime is left alone.
    if (GlobalValues::character && built_ && GlobalValues::character == character) GlobalValues::character = nullptr;
    GlobalValues::paintBucket = nullptr;
    GlobalValues::brush = nullptr;
    GlobalValues::colorProgressBar = nullptr;
    GlobalValues::modelProgressBar = nullptr;
    GlobalValues::voxelEffectsParent = nullptr;
    GlobalValues::longPressEffect = nullptr;
}

void GameManager::initilization() {
    GlobalValues::character = nullptr;
    colorList.clear();
    greyColorList.clear();
    greyMaterialList.clear();
    colorMaterialList.clear();
    pg::Services::analytics().progressionEvent(pg::ProgressionStatus::Start, "Voxel" + categoryName(), model());
    pg::Services::analytics().designEvent(designEvent("VoxelModelOpen:" + categoryName() + ":" + std::to_string(model())));
    // A missing value reads as 0, a model not yet coloured. The stored kind is checked as well as
    // the range, because a value of another kind could otherwise pass for a plain 0.
    percent = prefs().getFloat(keys::voxelProgress(category(), model()), 0);
    const auto percentKind = prefs().kindOf(keys::voxelProgress(category(), model()));
    if (!std::isfinite(percent) || percent < 0 || percent > 100 ||
        (percentKind && *percentKind != pg::PreferenceKind::Float)) {
        // Not a percent: colour afresh, but keep what is stored until the player colours.
        pg::log::error(keys::voxelProgress(category(), model()) + " is not a percent; starting afresh");
        percent = 0;
        // This flag later steers the fresh start away from defaultColors, which would delete the
        // player's stored own colours.
        recordMismatch_ = true;
    }
    if (paintbucketText && paintbucketText->gameObject().parent()) paintbucketText->gameObject().parent()->setActive(false);
    GlobalValues::colorProgressBar = colorProgressBar;
    GlobalValues::modelProgressBar = modelProgressBar;
    GlobalValues::brush = brush;
    GlobalValues::voxelEffectsParent = voxelEffectsParent;
    GlobalValues::longPressEffect = longPressEffect ? longPressEffect->getComponent<pg::ParticleSystem>() : nullptr;
    GlobalValues::paintBucket = paintBucket;
    GlobalValues::voxelEffectIdentifier = 0;
    GlobalValues::isDone = false;
    if (!modelCreationFromJSON()) return;
    // Set only after a full build, because until then character may still be the holder;
    // modelRoot() and onDestroy rely on this.
    built_ = true;
    GlobalValues::character = character;
    if (cam) {
        // The starting view is recorded before the player can turn or zoom, and the model's
        // rotation below only after the build has applied the file's rotation.
        initialZoom = cam->fieldOfView();
        initialPosition = cam->transform().position();
    }
    initialRotation = character->transform().eulerAngles();
    // The brush toggle is the other way to start drag-colouring, so it shows only while
    // hold-to-colour is off.
    if (brush) brush->setActive(prefs().getInt(keys::IsLongPress, keys::kDefaultIsLongPress) != 1);

    // The record is checked against the block count of each built group, so this has to follow the
    // build. Both a percent above 0 and a fitting record are needed for a restore.
    std::vector<int> sizes;
    for (int g = 0; g < groupCount(); ++g) sizes.push_back(group(g)->childCount());
    const bool restorable =
        percent > 0 && parseStateRecord(prefs().getString(keys::voxelState(category(), model()), "0"), sizes).has_value();
    if (percent > 0 && !restorable) {
        // The record does not belong to this model: colour it afresh and keep the record until the
        // player colours something and leaves.
        pg::log::error("voxel state " + keys::voxelState(category(), model()) + " does not match the model; starting afresh");
        showToast(kStateDoesNotFit, 2);
        recordMismatch_ = true;
    }
    if (!restorable) {
        // Own colours are wiped only for a model that really starts at 0. After a mismatch they
        // stay stored and are shown, in keeping with the record that is also kept.
        if (!recordMismatch_) defaultColors();
        else userSelectedColors();
        setButtonsActive();
        selectCurrentColors(0);
    } else {
        userSelectedColors();
        // The restore can spread over several frames, and nothing here waits for it to end;
        // getValues enables the buttons itself when it is done.
        startSequence(getValues());
        if (percent == 100) onComplete(true);
    }
    GlobalValues::isGestureUnlock = true;
    GlobalValues::isPanelOpen = false;
}

// Sets failed_ first, so that start() stops after initilization returns. built_ stays false, and
// modelRoot() therefore gives null.
void GameManager::giveUp(const std::string& why) {
    failed_ = true;
    pg::log::error("voxel model " + std::to_string(category()) + "/" + std::to_string(model()) + " cannot be opened: " + why);
    showToast("This model cannot be opened.", 1.5f);
    leaveWithoutSaving();
}

// Builds groups, blocks, materials and palette from the model file. Returns false after calling
// giveUp, so callers only need to stop. On success character has moved from the holder to the
// model root.
bool GameManager::modelCreationFromJSON() {
    // Two levels are needed: the holder's first child becomes the model root, and the root's first
    // child holds the bounds markers.
    if (!character || character->childCount() < 1 || character->child(0)->childCount() < 1) {
        giveUp("the screen has no model holder");
        return false;
    }
    const std::string file = "Json File/" + std::to_string(category()) + "/" + std::to_string(model()) + ".json";
    auto bytes = dataFolder().readFile(file, kMaxModelFileBytes);
    if (!bytes) {
        giveUp("no installed file " + file + " that can be read");
        return false;
    }
    std::string error;
    // The parser reads straight from bytes, so the buffer is released only afterwards. From here
    // on the local model hides the helper model(), which can no longer be called in this function.
    const auto model = readModel(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    bytes.reset();
    if (!model) {
        giveUp(error);
        return false;
    }
    const ModelData& m = *model;
    pg::Transform& holder = character->transform();
    // The holder is placed before any block exists. Blocks are put down with setPosition rather
    // than setLocalPosition, so changing the holder later would carry them away from the file's
    // positions.
    holder.setLocalScale(m.scale);
    holder.setPosition(m.position);
    holder.setRotation(pg::Quat::euler(m.rotation));
    character = character->child(0);
    pg::GameObject* boundsHolder = character->child(0);
    // Stops at the shorter of the two lists, so extra bounds in the file or extra markers in the
    // layout are ignored.
    for (std::size_t k = 0; k < m.bounds.size() && static_cast<int>(k) < boundsHolder->childCount(); ++k)
        boundsHolder->child(static_cast<int>(k))->transform().setLocalPosition(m.bounds[k]);

    const bool complete = percent == 100;
    // Only a stored percent of exactly 100 picks the complete blocks, and a layout without that
    // template falls back to the normal ones.
    const pg::Template& blocks = complete && completeBlockTemplate ? completeBlockTemplate : blockTemplate;
    numberTextures_.assign(m.groups.size(), nullptr);
    std::vector<pg::GameObject*> allBlocks;
    allBlocks.reserve(static_cast<std::size_t>(m.blockCount));
    for (std::size_t i = 0; i < m.groups.size(); ++i) {
        const ModelGroup& g = m.groups[i];
        const std::string number = std::to_string(i + 1);
        pg::GameObject* groupObject = pg::instantiate(colorGroupTemplate, character);
        // Keeps the bounds holder last. With only that child at first, adding group 0 makes two
        // children and moves it to index 0; adding group 1 makes three and moves it to index 1.
        // Child g is thus group g, which group() and the state record depend on.
        groupObject->transform().setSiblingIndex(character->childCount() - 2);
        std::shared_ptr<pg::Material> grey;
        // Art is numbered from 1, while object names count from 0: the third group uses material
        // "3" and its blocks and button are named "2". The clone keeps colour changes out of the
        // loaded asset.
        if (auto loaded = pg::Assets::material("Models/Materials/" + number)) grey = loaded->clone();
        else grey = pg::Material::create("Standard");  // content short of a colour: still a usable block
        grey->setMainTexture(nullptr);
        greyMaterialList.push_back(grey);
        numberTextures_[i] = pg::Assets::texture("Models/Textures/" + number);
        const pg::Quat rotation = pg::Quat::euler(g.rotation);
        const std::string name = std::to_string(i);
        for (const pg::Vec3& p : g.positions) {
            pg::GameObject* b = pg::instantiate(blocks, groupObject);
            b->setName(name);
            b->transform().setPosition(p);
            b->transform().setRotation(rotation);
            // All blocks of the group share this one material, so switching between grey and
            // numbers changes one material instead of each block.
            if (auto* r = b->getComponent<pg::MeshRenderer>()) r->setSharedMaterial(grey);
            allBlocks.push_back(b);
            ++totalCells;
        }
        colorList.push_back(g.color);
        greyColorList.push_back(greyOf(g.color));
        grey->setColor(greyOf(g.color));
        // The group's name is its count of uncoloured blocks, read back by remaining(). Here that
        // is all of them; a restore lowers it.
        groupObject->setName(std::to_string(g.positions.size()));

        pg::GameObject* button = pg::instantiate(colorButton, buttonList);
        button->setName(name);
        if (auto* bt = button->getComponent<pg::Button>()) {
            pg::ObjectRef self(&gameObject()), pressed(button);
            bt->onClick().addListener([self, pressed] {
                if (auto* o = self.get())
                    if (auto* gm = o->getComponent<GameManager>()) gm->selectColor(pressed.get());
            });
            // Buttons stay locked until setButtonsActive, so no colour can be chosen while a saved
            // colouring is still being restored.
            bt->setInteractable(false);
        }
        if (auto* image = button->getComponent<pg::UiImage>()) image->setColor(g.color);
        if (button->childCount() > 0)
            if (auto* text = button->child(0)->getComponent<pg::Text>()) {
                text->setText(number);
                // Dark colours carry a light number.
                text->setColor(greyOf(g.color).r < 0.45f ? pg::Color::white() : pg::Color::bytes(40, 40, 48));
            }

        // One colour material for each group, so an own colour set on it recolours that group's
        // coloured blocks and no others.
        auto colored = colorMaterial ? colorMaterial->clone() : pg::Material::create("Standard");
        colored->setColor(g.color);
        if (auto* cc = groupObject->getComponent<ColorCompletion>()) cc->initilization(colored);
        colorMaterialList.push_back(colored);
    }
    // The root's name is the model's count of uncoloured blocks. It must be set before takeTotals,
    // which reads the name.
    character->setName(std::to_string(totalCells));
    if (auto* lc = character->getComponent<LevelCompletion>()) lc->takeTotals();
    // At a block scale of 100 this is 0.01, which comes to a side of 1 once scaled. The collider
    // is built last because it needs all blocks in place.
    const float side = 1 / kBlockScale;  // the block mesh's size in the block's own space
    if (auto* collider = character->getComponent<ModelCollider>()) collider->build(allBlocks, {side, side, side});
    return true;
}

void GameManager::defaultColors() {
    if (!character) return;
    // The last child is the bounds holder, not a group, hence the minus one.
    for (int g = 0; g < character->childCount() - 1; ++g) prefs().deleteKey(keys::voxelColor(category(), model(), g));
}

// Applies stored own colours to the palette, the colour material and the grey. A text that does
// not parse is skipped and the file's colour stays.
void GameManager::userSelectedColors() {
    for (int g = 0; g < groupCount(); ++g) {
        const std::string stored = prefs().getString(keys::voxelColor(category(), model(), g), "");
        if (stored.empty()) continue;
        auto c = parseStoredColor(stored);
        if (!c) {
            pg::log::error("own colour " + keys::voxelColor(category(), model(), g) + " is not a colour; ignored");
            continue;
        }
        showInPalette(g, *c);
        colorMaterialList[static_cast<std::size_t>(g)]->setColor(*c);
        // The list must change along with the material, because convertGrayScale sets the greys
        // again from greyColorList.
        greyColorList[static_cast<std::size_t>(g)] = greyOf(*c);
        greyMaterialList[static_cast<std::size_t>(g)]->setColor(greyOf(*c));
    }
}

void GameManager::showInPalette(int g, pg::Color c) {
    if (auto* b = paletteButton(g))
        if (auto* image = b->getComponent<pg::UiImage>()) image->setColor(c);
}

void GameManager::setButtonsActive() {
    if (prefs().getFloat(keys::voxelProgress(category(), model()), 0) != 100 && colorProgressBar &&
        colorProgressBar->gameObject().parent())
        colorProgressBar->gameObject().parent()->setActive(true);
    for (int g = 0; g < groupCount(); ++g)
        if (auto* b = paletteButton(g))
            if (auto* bt = b->getComponent<pg::Button>()) bt->setInteractable(true);
    if (paintBucket)
        if (auto* bt = paintBucket->getComponent<pg::Button>()) bt->setInteractable(true);
}

// Restores tags, materials, counts and check marks from the saved record, a share of the blocks
// per frame so that a large model does not stall the screen. isVideoComplete is false while it
// runs and must be set again on each way out.
pg::Sequence GameManager::getValues() {
    isVideoComplete = false;
    // Read before any count changes, while the root's name is still the full total. For 6000
    // blocks the budget is 50: the first pause comes at the 51st coloured block, then one every
    // 50. With fewer than 120 blocks it pauses after each coloured one.
    const float budget = static_cast<float>(nameNumber(character)) / 120.0f;
    float counter = 0;
    int uncoloured = 0;
    bool selected = false;
    std::vector<int> sizes;
    for (int g = 0; g < groupCount(); ++g) sizes.push_back(group(g)->childCount());
    // Checked when the visit started; read again, as nothing else writes it meanwhile.
    auto record = parseStateRecord(prefs().getString(keys::voxelState(category(), model()), "0"), sizes);
    if (!record) {
        isVideoComplete = true;
        co_return;
    }
    for (int i = 0; i < groupCount(); ++i) {
        const GroupState& state = (*record)[static_cast<std::size_t>(i)];
        pg::GameObject* g = group(i);
        if (auto* cc = g->getComponent<ColorCompletion>()) cc->setName(std::to_string(state.remaining));
        uncoloured += state.remaining;
        for (int j = 0; j < static_cast<int>(state.colored.size()); ++j) {
            if (!state.colored[static_cast<std::size_t>(j)]) continue;
            counter += 1;
            if (pg::GameObject* b = g->child(j)) {
                // The tag is what stateRecord saves, so tag and material have to change together.
                b->setTag(kColor);
                if (auto* r = b->getComponent<pg::MeshRenderer>()) r->setSharedMaterial(colorMaterialList[static_cast<std::size_t>(i)]);
            }
            if (counter > budget) {
                co_await pg::NextFrame{};
                // Subtracting the budget instead of clearing the counter carries the remainder
                // over, which keeps the pace even for fractional budgets.
                counter -= budget;
            }
        }
        // A finished group gets its check mark; the first unfinished one becomes the selected
        // colour. If all are finished, none is selected.
        if (state.remaining == 0) {
            checkButton(i);
        } else if (!selected) {
            selectCurrentColors(i);
            selected = true;
        }
    }
    if (auto* lc = character->getComponent<LevelCompletion>()) lc->setName(std::to_string(uncoloured));
    setButtonsActive();
    isVideoComplete = true;
}

void GameManager::convertGrayScale() {
    GlobalValues::isGrayScale = true;
    for (int g = 0; g < static_cast<int>(greyMaterialList.size()); ++g) {
        greyMaterialList[static_cast<std::size_t>(g)]->setMainTexture(nullptr);
        greyMaterialList[static_cast<std::size_t>(g)]->setColor(greyColorList[static_cast<std::size_t>(g)]);
    }
}

void GameManager::convertRGB() {
    GlobalValues::isGrayScale = false;
    for (int g = 0; g < static_cast<int>(greyMaterialList.size()); ++g) {
        auto& m = greyMaterialList[static_cast<std::size_t>(g)];
        m->setMainTexture(numberTextures_[static_cast<std::size_t>(g)]);
        // White leaves the number texture untinted. The selected group is tinted grey to stand
        // out, except once the model is done.
        m->setColor(pg::Color::white());
        if (g == colorIdentifer && !GlobalValues::isDone) m->setColor(pg::Color::grey());
    }
}

void GameManager::checkButton(int g) {
    pg::GameObject* b = paletteButton(g);
    if (!b || b->childCount() == 0) return;
    if (auto* text = b->child(0)->getComponent<pg::Text>()) {
        if (!fontAwesome.empty()) text->setFont(fontAwesome);
        text->setFontSize(50);
        text->setText(check);
    }
}

// Gives null for an index outside the groups, including the bounds holder at the end.
pg::GameObject* GameManager::group(int g) const {
    // Before the model is built, character is the holder, whose only child is the model root.
    if (!character || g < 0 || g >= character->childCount() - 1) return nullptr;
    return character->child(g);
}

pg::GameObject* GameManager::block(int g, int j) const {
    pg::GameObject* o = group(g);
    return o && j >= 0 && j < o->childCount() ? o->child(j) : nullptr;
}

// Buttons are created in the same loop as the groups, so both share one index.
pg::GameObject* GameManager::paletteButton(int g) const {
    if (!buttonList || g < 0 || g >= buttonList->childCount()) return nullptr;
    return &buttonList->getChild(g)->gameObject();
}

// 0 means a finished group, but also an index that has no group.
int GameManager::remaining(int g) const { return nameNumber(group(g)); }
int GameManager::remainingCells() const { return nameNumber(character); }

// The reverse of getValues: counts come from the group names and the coloured flags from the block
// tags, in child order. Colouring code must keep both up to date, and reordering blocks would
// shift a saved colouring.
std::string GameManager::stateRecord() const {
    std::vector<GroupState> groups;
    for (int g = 0; g < groupCount(); ++g) {
        GroupState s;
        s.remaining = remaining(g);
        const pg::GameObject* o = group(g);
        for (int j = 0; j < o->childCount(); ++j) s.colored.push_back(o->child(j)->compareTag(kColor));
        groups.push_back(std::move(s));
    }
    return formatStateRecord(groups);
}

}  // namespace VoxelProject
