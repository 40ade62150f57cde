// The voxel screen's controller: builds the model and palette, colours blocks, own colours and
// surface styles, the return to the starting view, completing, saving and leaving.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/background_save.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/image/image.h"
#include "platform/render/material.h"
#include "voxel/model_file.h"

namespace pg {
class Camera;
class ColorPicker;
class Sprite;
class Text;
class Texture;
class UiImage;
}  // namespace pg

namespace VoxelProject {

class ColorCompletion;
class LevelCompletion;

class GameManager : public pg::Component {
public:
    // ---- configured references (set by the screen's layout) ----
    pg::GameObject* character = nullptr;  // the model holder; after building, the model root
    pg::Template colorGroupTemplate;
    pg::Template blockTemplate;           // blocks of a model that is not complete
    pg::Template completeBlockTemplate;   // blocks of a model stored at 100
    pg::Template colorButton;             // palette button: image, click; first child the number text
    pg::Transform* buttonList = nullptr;
    std::shared_ptr<pg::Material> colorMaterial;
    pg::UiImage* colorProgressBar = nullptr;
    pg::UiImage* modelProgressBar = nullptr;
    pg::GameObject* paintBucket = nullptr;
    pg::Text* paintbucketText = nullptr;
    pg::GameObject* brush = nullptr;
    pg::GameObject* voxelEffectsParent = nullptr;
    pg::GameObject* longPressEffect = nullptr;
    std::vector<std::shared_ptr<pg::Sprite>> paintBucketSprites;  // 0 idle, 1 while a fill runs
    std::string fontAwesome;                                       // the icon font of the check mark
    pg::GameObject* shaderBase = nullptr;                          // the material selector's options
    pg::GameObject* colorPallete = nullptr;
    pg::ColorPicker* colorPicker = nullptr;
    pg::UiImage* defaultColorinColorPallete = nullptr;
    pg::UiImage* currentColorinColorPallete = nullptr;
    pg::UiImage* AdsBar = nullptr;
    pg::GameObject* fireCrackers = nullptr;
    pg::GameObject* topIcons = nullptr;
    pg::GameObject* middleIcons = nullptr;
    pg::GameObject* bottomIcons = nullptr;

    // ---- state ----
    int colorIdentifer = -1;
    std::vector<pg::Color> colorList;
    std::vector<pg::Color> greyColorList;
    std::vector<std::shared_ptr<pg::Material>> greyMaterialList;
    std::vector<std::shared_ptr<pg::Material>> colorMaterialList;
    int totalCells = 0;
    float percent = 0;
    pg::Vec3 initialRotation;
    pg::Vec3 initialPosition;
    float initialZoom = 60;
    bool isVideoComplete = true;
    bool canReset = true;
    pg::GameObject* colorPalleteGameobject = nullptr;
    pg::Color currentcolorinpallete{0, 0, 0, 0};
    bool isFirstTimeColorChange = true;
    pg::GameObject* selectedOption = nullptr;
    float imageSizeLimit = 280;
    pg::Image texture;
    pg::Rect rect;
    int colorCells = 0;
    pg::Camera* cam = nullptr;
    std::string check = "\xEF\x80\x8C";  // U+F00C

    // ---- hooks ----
    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- building (game_manager_build.cpp) ----
    void initilization();
    bool modelCreationFromJSON();
    void defaultColors();
    void userSelectedColors();
    void setButtonsActive();
    pg::Sequence getValues();
    void convertGrayScale();
    void convertRGB();
    // A group's blocks as the view and the selection want them: grey or plain under the numbers, or
    // highlighted while the group is the selected colour (or as asked).
    void showGroup(int g);
    void showGroup(int g, bool highlighted);
    // The colour panel's current-colour swatch, always opaque: the background colour starts clear, and
    // a clear swatch shows nothing at all.
    void showCurrentSwatch(pg::Color c);
    void checkButton(int group);

    // ---- colouring (game_manager_coloring.cpp) ----
    void selectColor(pg::GameObject* button);
    void colorButtonSelection(int n);
    void selectCurrentColors(int n);
    void deselectPerviousColors();
    void selectNextColorButton();
    void paintbucket();
    pg::Sequence coloringBlockAnimation();

    // ---- own colours and surface styles (game_manager_colors.cpp) ----
    void paintTextureSelection();
    void textureColorSelection(pg::GameObject* option);
    void dropDownListFunction();
    void openColorPallete(pg::GameObject* backgroundButton);
    void pickerReport(pg::Color c);
    void changeColor(pg::Color c);
    void saveColor();
    void resetColor();
    void openepanel(pg::GameObject* panel);
    void closepanel(pg::GameObject* panel);

    // ---- orbit camera return (game_manager_finish.cpp) ----
    void resetWithAnimation(float time);
    void changeFieldOfView(float value);
    void movetoInitialSize();

    // ---- completing, saving, leaving (game_manager_finish.cpp) ----
    void onComplete(bool isComplete);
    void done(bool status);
    void back();
    void Home();
    void setIconsVisibility(bool isVisible);
    void setValues(int sceneIdentifier);
    void reset();
    void textureCreation();
    pg::Sequence saveCustomizeScreenshot(int identifer, int sceneIdentifier);
    bool saveTextureToFile(const pg::Image& image, const std::string& folder, const std::string& file);
    void progressRecord();
    // The one save of a visit: thumbnail, state record, percent and list entry; false if nothing changed.
    bool saveModel(const pg::Image& thumbnail);
    // The same save when the app goes to the background, staying on the model (coloured this visit only).
    void saveInBackground();
    void moveToHomeScreen();
    // The gallery save of the model's picture (texture, made when leaving starts), with the
    // permission steps; no control of this screen calls it today.
    void savetoGallery();
    void downloadToGallery();

    // ---- for the layout, tests and the driver ----
    bool built() const { return built_; }
    // The model file could not be used: the screen says so and goes home.
    bool failed() const { return failed_; }
    pg::GameObject* modelRoot() const { return built_ ? character : nullptr; }
    int groupCount() const { return static_cast<int>(colorList.size()); }
    pg::GameObject* group(int g) const;
    pg::GameObject* block(int g, int j) const;
    pg::GameObject* paletteButton(int g) const;
    // Remaining uncoloured blocks of a group (its name) and of the model (the root's name).
    int remaining(int g) const;
    int remainingCells() const;
    // The state record the blocks stand for now.
    std::string stateRecord() const;
    bool paintBucketBusy() const;
    bool colouredThisVisit() const { return colouredThisVisit_; }
    void noteColoured() { colouredThisVisit_ = true; }
    bool celebrating() const;
    const std::string& materialOption() const { return materialOption_; }
    static constexpr float kDefaultResetTime = 0.5f;
    static constexpr const char* kOptionNames[5] = {"Simple", "Caryon", "Glitter", "Water", "Oil"};
    static constexpr float kSelectedOptionScale = 0.94f;
    static constexpr float kSelectedButtonScale = 0.87f;

private:
    pg::Sequence screenStart();
    void applyOption(const std::string& option, const std::shared_ptr<pg::Material>& m);
    void applyOwnColor(int g, pg::Color c);
    void showInPalette(int g, pg::Color c);
    std::string designEvent(const std::string& path) const;
    std::string categoryName() const;
    void giveUp(const std::string& why);
    void leaveWithoutSaving();
    // colorCells and percent from the blocks as they stand.
    void countColoured();
    pg::Image keptThumbnail() const;
    std::vector<std::shared_ptr<pg::Texture>> numberTextures_;
    std::shared_ptr<pg::Texture> optionTexture_;
    std::string materialOption_ = "Simple";
    bool built_ = false;
    bool failed_ = false;
    bool leaving_ = false;
    bool recordMismatch_ = false;
    bool colouredThisVisit_ = false;
    std::optional<game::BackgroundSave> backgroundSave_;
};

}  // namespace VoxelProject
