// Process-wide run-time state shared by every screen, and the few settings it reads from the store.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/preference_store.h"

namespace pg {
class GameObject;
class Sprite;
class ParticleSystem;
class UiImage;
}  // namespace pg
class CategorySO;

enum class MyWorkOption { All = 0, InProgress = 1, Completed = 2 };

// A GlobalValues accessor backed by an int preference key.
class IntSetting {
public:
    constexpr IntSetting(std::string_view key, int def) : key_(key), def_(def) {}
    int get() const { return pg::PreferenceStore::current().getInt(key_, def_); }
    void set(int v) const { pg::PreferenceStore::current().setInt(key_, v); }
    operator int() const { return get(); }  // NOLINT: reads like the field it stands for
    const IntSetting& operator=(int v) const {
        set(v);
        return *this;
    }

private:
    std::string_view key_;
    int def_;
};

class StringSetting {
public:
    constexpr explicit StringSetting(std::string_view key) : key_(key) {}
    std::string get() const { return pg::PreferenceStore::current().getString(key_, ""); }
    void set(std::string_view v) const { pg::PreferenceStore::current().setString(key_, v); }
    operator std::string() const { return get(); }  // NOLINT
    const StringSetting& operator=(std::string_view v) const {
        set(v);
        return *this;
    }

private:
    std::string_view key_;
};

// The library tab being shown; the home screen's controller publishes it under its own name.
struct ListManagerStatics {
    static inline int currentCategoryNumber = 7;
};

struct GlobalValues {
    // --- catalogue constants ---
    static inline std::vector<std::string> categories{"Bus",      "Classic Cars", "Hyper Cars", "Jeeps",
                                                      "SportsCar", "SuperCar",     "Truck",      "All"};
    static inline std::vector<int> categoriesOrder{7, 8, 5, 4, 1, 3, 2, 6, 0};
    static inline std::vector<int> totalModels{15, 52, 29, 21, 48, 46, 12, 0};
    static inline std::vector<int> totalVoxelModels{0, 36, 0, 25, 10, 0, 0, 0};
    static inline std::vector<int> VoxelOffset{2008, 4, 2008, 4, 6, 2008, 2008, 2008};
    static inline CategorySO* categorySO = nullptr;
    static inline std::string defaultText = "Default";
    static inline std::string localizationDirectory = "LocalizationData";

    // --- the current selection ---
    static inline int currentCategory = 0;
    static inline int currentModel = 0;
    static inline int currentVoxelModel = 0;
    static inline int indexOfCurrentModel = 0;
    static inline int previousCategory = 0;
    static inline bool locked = false;
    static inline bool specialEvent = false;
    static inline bool fromSpecialEvent = false;
    // The picture being opened plays its colouring again once its finished view shows (once).
    static inline bool replayWhenOpened = false;
    static inline int specialEventCategory = 20;
    static inline int totalSpecialEventImages = 32;
    static inline int specialEventCellPerRow = 3;

    // --- library and My Work ---
    static inline bool myWork = false;
    static inline int myWorkOption = 0;
    static inline std::vector<std::string> trackList;
    static inline std::vector<std::string> subtrackList;
    static inline std::string progressString;
    // Library image cache: per category number, one slot per position of its image list (the grey,
    // colour or preview sprite a cell shows). Null until the first home screen of the run makes it.
    using LibraryImageCache = std::map<int, std::vector<std::shared_ptr<pg::Sprite>>>;
    static inline LibraryImageCache* loadedSprites = nullptr;
    static inline std::array<float, 9> scrollPosition{};
    static inline std::array<float, 3> myWorkScrollPosition{};
    static inline int numberofCellsPerRow = 3;
    static inline int totalIcons = 0;
    static inline int numberofRows = 0;
    static inline int completedImages = 0;
    static inline int PageCurrent = 0;

    // --- ads and store flavour ---
    static inline float durationBetweenInterstitialAd = 150;
    static inline int adAfterColoringButtonsCount = 1;
    static inline bool isAmazon = false;
    static inline bool isAdsOn = true;
    static inline bool adsActive = false;

    // --- colouring screens ---
    static inline bool isDone = false;
    static inline bool isGestureUnlock = true;
    static inline bool isGrayScale = true;
    static inline bool isPanelOpen = false;
    static inline pg::GameObject* character = nullptr;
    static inline pg::GameObject* paintBucket = nullptr;
    static inline pg::GameObject* brush = nullptr;
    static inline pg::UiImage* colorProgressBar = nullptr;
    static inline pg::UiImage* modelProgressBar = nullptr;
    static inline pg::GameObject* voxelEffectsParent = nullptr;
    static inline int voxelEffectIdentifier = 0;
    static inline pg::ParticleSystem* longPressEffect = nullptr;
    static inline float time_ = 0;
    static inline bool comingfromVoxelScene = false;

    // --- accessors backed by the preference store ---
    static constexpr IntSetting CompletedEventImages{"CompletedImages", 0};
    static constexpr IntSetting IsLearning{"IsLearning", 0};
    static constexpr IntSetting ColoredButton{"ColoredButton", 0};
    static constexpr StringSetting userContry{"userContry"};

    // Cells and rows of the grid about to be shown (library tab or My Work filter).
    static void requiredNumberofRow();
    // The burst effect on child voxelEffectIdentifier of voxelEffectsParent.
    static pg::ParticleSystem* requiredVoxelEffect();

    // Makes loadedSprites: for each category number k, totalModels[k] empty slots.
    static void createLoadedSprites();

    // Back to the values of program start (a new run, as tests need it).
    static void reset();
};
