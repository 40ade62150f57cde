// Grid sizing from the progress list or the catalogue, and the program-start values.
#include "core/global_values.h"

#include <algorithm>

#include "core/category_so.h"
#include "core/preference_keys.h"
#include "platform/core/object.h"

void GlobalValues::requiredNumberofRow() {
    if (myWork) {
        if (myWorkOption == static_cast<int>(MyWorkOption::All)) {
            totalIcons = static_cast<int>(trackList.size());
        } else {
            const bool wantComplete = myWorkOption == static_cast<int>(MyWorkOption::Completed);
            subtrackList.clear();
            auto& store = pg::PreferenceStore::current();
            for (const auto& e : trackList) {
                // Voxel entries are their own key ("V1-4"); pictures are "P" + entry.
                float v = (!e.empty() && e[0] == 'V') ? store.getFloat(e, 0) : store.getFloat("P" + e, 0);
                if ((v == 100.0f) == wantComplete) subtrackList.push_back(e);
            }
            totalIcons = static_cast<int>(subtrackList.size());
        }
    } else {
        totalIcons = 0;
        const int n = ListManagerStatics::currentCategoryNumber;
        if (categorySO && n >= 0 && n < static_cast<int>(categorySO->categories.size()))
            totalIcons = static_cast<int>(categorySO->categories[static_cast<std::size_t>(n)].subOrder.size());
    }
    const int per = numberofCellsPerRow > 0 ? numberofCellsPerRow : 1;
    numberofRows = (totalIcons + per - 1) / per;
}

namespace {
// The cache lives for the run; the pointer says whether this run made it yet.
GlobalValues::LibraryImageCache& cacheStorage() {
    static GlobalValues::LibraryImageCache cache;
    return cache;
}
}  // namespace

void GlobalValues::createLoadedSprites() {
    auto& cache = cacheStorage();
    cache.clear();
    for (std::size_t k = 0; k < totalModels.size(); ++k)
        cache[static_cast<int>(k)].assign(static_cast<std::size_t>(std::max(0, totalModels[k])), nullptr);
    loadedSprites = &cache;
}

void GlobalValues::reset() {
    categories = {"Bus", "Classic Cars", "Hyper Cars", "Jeeps", "SportsCar", "SuperCar", "Truck", "All"};
    categoriesOrder = {7, 5, 4, 1, 3, 2, 6, 0};
    totalModels = {10, 52, 29, 21, 48, 46, 5, 0};
    totalVoxelModels = {0, 36, 0, 25, 10, 0, 0, 0};
    VoxelOffset = {2008, 4, 2008, 4, 6, 2008, 2008, 2008};
    categorySO = nullptr;
    defaultText = "Default";
    localizationDirectory = "LocalizationData";
    currentCategory = currentModel = currentVoxelModel = indexOfCurrentModel = previousCategory = 0;
    locked = specialEvent = fromSpecialEvent = false;
    specialEventCategory = 20;
    totalSpecialEventImages = 32;
    specialEventCellPerRow = 3;
    myWork = false;
    myWorkOption = 0;
    trackList.clear();
    subtrackList.clear();
    progressString.clear();
    cacheStorage().clear();
    loadedSprites = nullptr;
    scrollPosition.fill(0);
    myWorkScrollPosition.fill(0);
    numberofCellsPerRow = 3;
    totalIcons = numberofRows = completedImages = PageCurrent = 0;
    durationBetweenInterstitialAd = 150;
    adAfterColoringButtonsCount = 1;
    isAmazon = false;
    isAdsOn = true;
    adsActive = false;
    isDone = false;
    isGestureUnlock = true;
    isGrayScale = true;
    isPanelOpen = false;
    character = paintBucket = brush = voxelEffectsParent = nullptr;
    colorProgressBar = modelProgressBar = nullptr;
    voxelEffectIdentifier = 0;
    longPressEffect = nullptr;
    time_ = 0;
    comingfromVoxelScene = false;
    ListManagerStatics::currentCategoryNumber = 7;
}
