// The home screen's controller: tabs, the grid's modes, banners, panels, cell taps, My Work actions,
// settings and the start-up order.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/global_values.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace pg {
class Animator;
class Button;
class ScrollView;
class PagingView;
class Sprite;
class UiImage;
}  // namespace pg
class CategorySO;
class SimpleDemo;

class ListManager : public pg::Component {
public:
    static inline ListManager* instance = nullptr;
    // The tab shown; the same value other screens read as ListManagerStatics::currentCategoryNumber.
    static inline int& currentCategoryNumber = ListManagerStatics::currentCategoryNumber;

    // --- configured by the layout ---
    CategorySO* categorySO = nullptr;  // the packaged catalogue
    pg::GameObject* categoryList = nullptr;
    pg::Template tabTemplate;  // a button with a text; child 0 its underline
    pg::ScrollView* scrollRect = nullptr;
    pg::GameObject* myWorkList = nullptr;
    SimpleDemo* simpleDemo = nullptr;
    pg::Button* libraryObject = nullptr;
    pg::Button* myWorkObject = nullptr;
    pg::Button* miniGameObject = nullptr;
    pg::Button* currentMode = nullptr;
    pg::Color highightedColor = pg::Color::bytes(255, 255, 255);
    pg::Color unHighlightedColor = pg::Color::bytes(200, 200, 200);
    pg::Animator* UIAnimator = nullptr;
    pg::PagingView* HSN = nullptr;
    std::vector<int> adsCellRecord;
    std::vector<std::string> appUrls;
    int dynamicBarCounter = 0;
    pg::GameObject* currentPanel = nullptr;
    pg::GameObject* exitPanel = nullptr;
    pg::GameObject* settingPanel = nullptr;
    pg::GameObject* TutorialPanel = nullptr;
    pg::GameObject* ratingPanel = nullptr;
    pg::GameObject* resumePanel = nullptr;  // child 1's child 0: the image of the picture
    pg::GameObject* currentCategoryTrans = nullptr;
    pg::GameObject* currentMyWorkOption = nullptr;
    pg::GameObject* currentCell = nullptr;
    int currentCellNumber = 0;
    int requiredCompletedImages = 2;
    std::array<std::shared_ptr<pg::Sprite>, 2> musicSprites;  // 0 off, 1 on
    std::array<std::shared_ptr<pg::Sprite>, 2> soundSprites;
    pg::UiImage* musicImage = nullptr;
    pg::UiImage* soundImage = nullptr;
    pg::GameObject* MusicCollection = nullptr;  // options; each option's child 1's child 0 is its tick
    pg::UiImage* Appicon = nullptr;
    pg::Template musicTemplate;      // the music object, made by the first home screen of a run
    pg::Template analyticsTemplate;  // the analytics object, likewise

    // --- lifecycle ---
    void awake() override;
    void start() override;
    void update() override;  // the back key
    void onDestroy() override;

    // --- tabs ---
    void categoryCreation();
    void categorySelection();
    void categorySelectionOnSwipe(int current);
    void moveScroller(float pos);

    // --- banner strip ---
    void dynamicBarAnimation();
    void adsInitlization();
    void customAdselection();

    // --- mode bar ---
    void Library(pg::Button* lib);
    void myWork(pg::Button* mw);
    void MiniGame(pg::Button* mg);

    // --- panels ---
    void openPanel(pg::GameObject* panel);
    void closepanel(pg::GameObject* panel);
    void deactivePanel(pg::GameObject* panel);
    void setting();
    void OpenTutorial();
    void yes();
    void no();
    void ToggleEventPanel(bool status);

    // --- cells and My Work ---
    void selection();
    void continueColoring();
    // A finished picture: open it and play its colouring again.
    void replayColoring();
    void restartColoring();
    void deleteImage();
    void myWorkOptionSelection();
    void myWorkOptionSelectionOnSwipe(int WorkOption);
    void progressRecord();
    // Shows the grid's cells again where they are: the tiles' art arrived after they were shown.
    void refreshGrid();

    // --- settings ---
    void musicController();
    void soundController();
    void BGMusicSelection();

    // --- rating and social controls ---
    void openRatingPanel();
    void yesRating();
    void noRating();
    void likeUs();
    void rateUs();
    void shareUs();
    bool checkPackageAppIsPresent(const std::string& package) const;

    // What the grid shows now; the scroll position of a view is saved only while it is shown, so a
    // start-up that switches views never writes one view's position into another's slot.
    enum class GridShows { Nothing, Library, MyWork };
    GridShows gridShows() const { return gridShows_; }

private:
    pg::Sequence startUp();
    void loadGrid();
    void selectTab(int position, bool tapped);
    void setTabLook(pg::GameObject* tab, bool selected);
    void setModeButtons(pg::Button* now);
    float gridPosition() const;
    void setGridPosition(float p);
    void showTick(int option, bool on);
    void hideResumePanel();
    // The resume panel's buttons for the chosen work: continue it, or view and replay it once finished.
    void showResumeChoices(bool finished, bool voxel);
    void showBanner(int slot);
    pg::GameObject* banner(int slot) const;
    // A design event named product name + ":" + version + suffix.
    void socialEvent(std::string_view suffix) const;

    GridShows gridShows_ = GridShows::Nothing;
};

