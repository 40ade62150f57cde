// Grid sizing from the progress list or the catalogue, and the program-start values.
#include "core/global_values.h"

#include <functional>
#include <vector>

#include <algorithm>

#include "core/category_so.h"
#include "core/daily_picture.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "platform/core/object.h"

void GlobalValues::requiredNumberofRow() {
    if (myWork) {
        if (myWorkOption == static_cast<int>(MyWorkOption::All)) {
            totalIcons = static_cast<int>(trackList.size());
        } else {
            const bool wantComplete = myWorkOption == static_cast<int>(MyWorkOption::Completed);
            subtrackList.clear();
            for (const auto& e : trackList) {
                // A damaged entry has no record: it is not complete, so it stays with the started ones.
                const auto entry = ProgressEntry::parse(e);
                const float v = entry ? entry->recordValue() : 0;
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
    cache[daily::kDailyCategory].assign(daily::kDaysShown, nullptr);
    loadedSprites = &cache;
}

namespace {

// Every field a new run starts afresh, named once; their start values stand only in the header.
template <class F>
void forEachField(F&& f) {
    using G = GlobalValues;
    f(G::categories), f(G::categoriesOrder), f(G::totalModels), f(G::totalVoxelModels), f(G::VoxelOffset);
    f(G::categorySO), f(G::defaultText), f(G::localizationDirectory);
    f(G::currentCategory), f(G::currentModel), f(G::currentVoxelModel), f(G::indexOfCurrentModel);
    f(G::previousCategory), f(G::locked), f(G::specialEvent), f(G::fromSpecialEvent);
    f(G::specialEventCategory), f(G::totalSpecialEventImages), f(G::specialEventCellPerRow);
    f(G::myWork), f(G::myWorkOption), f(G::trackList), f(G::subtrackList), f(G::progressString);
    f(G::loadedSprites), f(G::scrollPosition), f(G::myWorkScrollPosition), f(G::numberofCellsPerRow);
    f(G::totalIcons), f(G::numberofRows), f(G::completedImages), f(G::PageCurrent);
    f(G::durationBetweenInterstitialAd), f(G::adAfterColoringButtonsCount), f(G::isAmazon), f(G::isAdsOn);
    f(G::adsActive), f(G::isDone), f(G::isGestureUnlock), f(G::isGrayScale), f(G::isPanelOpen);
    f(G::character), f(G::paintBucket), f(G::brush), f(G::colorProgressBar), f(G::modelProgressBar);
    f(G::voxelEffectsParent), f(G::voxelEffectIdentifier), f(G::longPressEffect), f(G::time_);
    f(G::comingfromVoxelScene), f(ListManagerStatics::currentCategoryNumber);
}

// Taken while the program starts: the header's inline fields are initialized before anything
// defined after them in this file, and nothing changes them before main().
const std::vector<std::function<void()>> kRestoreStartValues = [] {
    std::vector<std::function<void()>> restore;
    forEachField([&restore](auto& field) { restore.push_back([&field, start = field] { field = start; }); });
    return restore;
}();

}  // namespace

void GlobalValues::reset() {
    for (const auto& restore : kRestoreStartValues) restore();
    cacheStorage().clear();
}
