// The pixel-art screen's controller: builds the puzzle, colours cells, runs the aids, finishes, saves and leaves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/artwork_files.h"
#include "core/colouring_order.h"
#include "game/background_save.h"
#include "game/loading_script.h"
#include "pixel_art/mouse_gesture.h"
#include "pixel_art/palette.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/image/image.h"
#include "platform/render/texture.h"

namespace pg {
class Camera;
class Text;
class UiImage;
class ParticleSystem;
class SpriteRenderer;
}  // namespace pg

namespace PixelArtProject {

class CameraHandler;
class CellLocator;
class NumberLayer;

class GameManager : public pg::Component {
public:
    GameManager();
    ~GameManager() override;
    // ---- configured references (set by the screen's layout) ----
    pg::GameObject* rewardObject = nullptr;
    pg::Transform* canvas = nullptr;             // parent of the "Font" number chunks
    pg::Template textTemplate;                   // one number chunk
    pg::Template colorButtonTemplate;            // one palette button: image, click, child 0 label
    pg::Transform* colorButtonList = nullptr;    // the palette buttons are its only children
    pg::GameObject* grid = nullptr;              // cell borders over the picture
    pg::Transform* spriteController = nullptr;   // picture root: grey here, colour child 0, highlight child 1
    pg::GameObject* topIcons = nullptr;
    pg::GameObject* middleIcons = nullptr;
    pg::GameObject* bottomIcons = nullptr;
    pg::Text* hintText = nullptr;
    pg::Text* paintbucketText = nullptr;
    pg::GameObject* brush = nullptr;
    pg::Text* alertMessage = nullptr;
    pg::Template videoPlayer;                    // the video tutorial panel
    pg::Transform* background = nullptr;         // parent of the tutorial panel and the reward floats
    pg::Transform* progressBar = nullptr;        // per-colour ring; child 0 the filled image
    pg::UiImage* completeProgress = nullptr;     // whole-picture progress
    pg::Template achievementTextTemplate;        // reward float
    pg::Transform* particlePool = nullptr;
    pg::GameObject* confeti = nullptr;
    pg::GameObject* HintAnimation = nullptr;
    pg::GameObject* CustomAds = nullptr;         // promotion card: Animator, child 0 image
    pg::GameObject* Randomhide = nullptr;
    CellLocator* cellLocator = nullptr;          // edge arrows and the pulse of the selected colour's cells
    pg::GameObject* replayButton = nullptr;      // in the finished view, when the colouring order was kept
    pg::GameObject* completedHeading = nullptr;  // in the finished view, once every cell is coloured
    // The camera's starting orthographic size as configured in the scene (before the fit).
    float configuredOrthographicSize = 18;

    // ---- state ----
    bool isvisible = false;
    int currentIndex = 0;
    float currentColorCounter = 0;
    pg::Color currentColor;
    pg::Transform* currentColorButton = nullptr;
    CellList* currentList = nullptr;  // the same list object as mapping[currentIndex]
    pg::Image referenceTexture;
    std::shared_ptr<pg::Texture> greyTexture;
    std::shared_ptr<pg::Texture> colorTexture;
    std::shared_ptr<pg::Texture> highlightedTexture;
    ColorTrack colorTrack;
    std::vector<CellList> mapping;
    std::vector<int> colorCountList;
    int totalPixels = 0;
    int totalColorPixels = 0;
    pg::Vec2 textureSize;
    pg::Vec2 offset;
    float time = 0;
    pg::Vec3 initialMousePosition;
    std::string check = "\xEF\x80\x8C";  // U+F00C, the check mark of the buttons' icon font
    pg::Color highlightColor{215.0f / 255.0f, 215.0f / 255.0f, 215.0f / 255.0f, 1};
    bool canReset = true;
    pg::Vec3 initialPosition;
    float initialZoom = 0;
    bool isDone = false;
    bool isColorTextureExist = false;
    CameraHandler* cameraHandler = nullptr;
    std::string fileName;
    bool IsUserColorTheTexture = false;
    bool isTextureComplete = false;
    pg::Camera* cam = nullptr;
    bool texturecomplete = true;

    // ---- hooks ----
    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- building the puzzle ----
    // All of it at once; the screen's start builds the same a few rows a frame (kPixelsPerFrame).
    void initilization();
    void loadColorTexture();
    void texutreReading();
    static pg::Color fontColorCalculation(pg::Color c);
    void gridMapping();
    void opentutorial();

    // ---- colouring ----
    void colorSelection();
    void selectcurrentColorNumbers();
    void unSlectPerviousColorNumbers();
    void coloringDetection();
    void pixelColoring();
    void isTextureCompletlyColor();
    // Glides the palette strip so the selected button is wholly in view; run a frame after a
    // selection the player did not make, once the strip is laid out.
    void revealSelectedColor();
    void playParticleSystem(pg::Vec2 point);
    pg::ParticleSystem* FindUsableObject();
    static pg::Color ChangeColorBrightness(pg::Color c, float factor);

    // ---- hints, paint bucket and rewards ----
    void hint(float time);
    void paintbucket();
    void achievements();
    void Reward(int index, int amount);
    void AdHints(int hints);
    void AdPaintBucket(int bucket);
    void getpaintBucketAndHints();
    void rewardedEvent(bool isdone);

    // ---- finishing, saving, leaving ----
    void done(bool status);
    pg::Sequence doneWithDelay(bool status, float delay);
    void setIconsVisibility(bool isVisible);
    void resetWithAnimation(float time);
    void resetButtonClick(float time);
    void nowYoucanReset();
    void changeOrthographicSize(float value);
    void reset();
    void back();
    void home();
    void share();
    void shareFB(const pg::Image& image);
    void savetoGallery();
    void downloadToGallery();
    void panelCloseAnimation(pg::GameObject* panel);
    void setActiveFalse(pg::GameObject* panel);
    void showAlertMessage(const std::string& message);
    void hideAlertMessage();
    void privacyPolicy();
    void termofUse();
    // Saving on leave (colour progress file, preview file, progressRecord()), at once; false if a
    // file failed. A save begun by leaving and still being written is finished instead.
    bool savePicture();
    // The same save when the app goes to the background, staying on the picture (a started one only).
    void saveInBackground();
    // What the gallery and the share sheet get: the preview scaled up crisp to at least 1080 pixels.
    pg::Image keepsakeImage() const;
    // The finished view's replay of the picture being coloured (about three seconds), and the same
    // saved to the gallery as an animated GIF. Only offered when the colouring order was kept.
    bool hasReplay() const;
    void replay();
    void saveReplay();
    bool replaying() const { return replaying_; }
    // The preview image: coloured cells over the grey rendition.
    pg::Image combineTwoTexture() const;
    void progressRecord();

    // ---- for the layout, tests and the driver ----
    int width() const { return static_cast<int>(textureSize.x); }
    int height() const { return static_cast<int>(textureSize.y); }
    // World centre of cell (x, y) for the picture root where it stands now.
    pg::Vec3 cellWorldCenter(int x, int y) const;
    // The palette button of number k (child k of colorButtonList), or null.
    pg::GameObject* paletteButton(int k) const;
    // True once initilization() has built the puzzle.
    bool built() const { return built_; }
    // The press being classified started over the interface (palette, tool bars): it neither colours nor pans.
    bool pressStartedOverUi() const { return pressOverUi_; }
    static constexpr float kDefaultHintTime = 1.0f;
    static constexpr float kDefaultResetTime = 0.5f;
    // Pixels of decoding, scanning or encoding a frame may take while a picture is built or saved:
    // a large picture is spread over frames, a small one done in the frame it starts.
    static constexpr std::size_t kPixelsPerFrame = std::size_t{1} << 18;

private:
    pg::Sequence screenStart();
    struct Build;
    struct Scan;
    pg::Sequence buildInFrames();
    void beginBuilding();
    // About budget pixels of decoding or scanning; true once the puzzle is built.
    bool continueBuilding(std::size_t budget);
    void setUpLayers(std::optional<pg::Image> grey);
    void takeColorProgress(artwork::ColorProgressRead read);
    void beginScan();
    bool scanRows(std::size_t maxCells);
    void endScan();
    void fillCellLists();
    // The palette number whose cells the build already marked on the highlight layer (-1: none).
    int selectedMarked_ = -1;
    std::unique_ptr<Build> build_;
    std::unique_ptr<Scan> scan_;
    // Held from the screen's start until the puzzle is built: the loader keeps it covered.
    std::optional<LoadingScript::Hold> buildHold_;
    void showOnLayer(pg::SpriteRenderer* renderer, const std::shared_ptr<pg::Texture>& texture);
    void createPaletteButton(int p, pg::ColorF q);
    void setButtonLabelChecked(pg::Transform* button);
    void leave(bool fromHome);
    pg::Sequence finishLeaveSave();
    // "Could not save" once, when the leave's save stored nothing.
    void tellLeaveSave();
    // The save begun by leaving: the scene changes once it is stored.
    std::unique_ptr<artwork::PictureSave> leaveSave_;
    std::optional<LoadingScript::Hold> leaveHold_;
    bool leaveSaveTold_ = false;
    // The whole-picture progress fill, 0 to 1.
    float pictureFill() const;
    void runFloatAnimation(pg::GameObject* floatText, pg::Text* label, float rise);
    pg::GameObject* createRewardFloat();
    std::string designEvent(std::string_view path) const;
    void setHighlight(int cell, pg::Color32 c);
    pg::Transform* clickedButton_ = nullptr;
    std::vector<int> cellPositions_;  // shared position table of the cell lists
    bool built_ = false;
    bool pressOverUi_ = false;
    bool leaving_ = false;
    // The colour progress file was there but unreadable: kept aside before a save replaces it.
    bool progressFileDamaged_ = false;
    colouring_order::Recorder order_;
    std::optional<game::BackgroundSave> backgroundSave_;
    // The kept colouring order as it stood when the picture was built, and this visit's cells after it.
    std::optional<std::vector<int>> keptOrder_;
    std::vector<int> visitOrder_;
    bool replaying_ = false;
    pg::Image replayFinished_;  // the finished colour layer while a replay redraws it
    // Puts the finished layer back at once: whatever is saved or shown next is the picture itself,
    // never a replay half drawn.
    void endReplay();
    void noteColoured(int cell);
    std::vector<int> finishedOrder() const;
    pg::Sequence replaySequence();
};

}  // namespace PixelArtProject
