// The small components of a voxel model: the block's pointer handler, the counters of a colour group
// and of the whole model, and the brush toggle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace pg {
class Material;
class Sprite;
class UiImage;
}  // namespace pg

namespace VoxelProject {

class GameManager;
class LevelCompletion;

// Block tags: the block's colouring state.
inline constexpr const char* kEmpty = "empty";
inline constexpr const char* kGrey = "grey";
inline constexpr const char* kColor = "color";
// Blocks stand at this scale in their templates; the pop grows them to 120.
inline constexpr float kBlockScale = 100;
// Holding a finger this long on a block of the selected colour colours it and starts drag-colouring.
inline constexpr float kLongPressSeconds = 0.25f;
// Burst effects start at most this often.
inline constexpr float kBurstInterval = 0.08f;

// The controller of the running voxel screen (the component on the main camera), or null.
GameManager* voxelController();

class MouseListener : public pg::Component {
public:
    bool usesFrameHooks() const override { return false; }
    bool isButtonDown = false;
    float time = 0;

    void pointerDown() override;
    void pointerOver() override;
    void pointerUp() override;
    void pointerEnter() override;

    void changeColor(bool isLongPress);
    void OnComplete();
};

class ColorCompletion : public pg::Component {
public:
    bool usesFrameHooks() const override { return false; }
    int numberofchild = 0;
    int totalchildren = 0;
    LevelCompletion* levelCompletion = nullptr;
    std::shared_ptr<pg::Material> material;

    void initilization(std::shared_ptr<pg::Material> m);
    const std::shared_ptr<pg::Material>& getMaterial() const { return material; }
    void setName(const std::string& count);
    void settotalBlocks();
    void complete();
};

class LevelCompletion : public pg::Component {
public:
    bool usesFrameHooks() const override { return false; }
    int numberofchild = 0;
    int totalchildren = 0;

    // Takes the totals from the model root's name, once the model is built.
    void start() override;
    void takeTotals();
    void setName(const std::string& count);
    void complete();

private:
    bool totalsTaken_ = false;
};

// The brush toggle shown when hold-to-colour is off: each press flips drag-colouring.
class Brush : public pg::Component {
public:
    std::vector<std::shared_ptr<pg::Sprite>> brushSprites;  // 0: drag-colouring on, 1: turning back
    pg::UiImage* image = nullptr;
    void toggle();
};

}  // namespace VoxelProject
