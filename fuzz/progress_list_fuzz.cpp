// The stored progress list and its entries: loading, parsing, the My Work filters and the list
// updates of a save, on whatever text "Progress" holds.
#include <cstdint>
#include <string>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/progress_entry.h"
#include "platform/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pg::PreferenceStore* store = [] {
        auto* s = new pg::PreferenceStore();
        s->openInMemory();
        pg::PreferenceStore::setCurrent(s);
        return s;
    }();
    store->deleteAll();
    GlobalValues::reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    store->setString("Progress", text);
    artwork::loadProgressList();
    for (const auto& e : GlobalValues::trackList) {
        const auto entry = ProgressEntry::parse(e);
        if (!entry) continue;
        // What parses is exactly what the game would write.
        if (entry->text() != e || entry->number < 0 || entry->category < 0) __builtin_trap();
        store->setFloat(entry->recordKey(), static_cast<float>(entry->number % 101));
        (void)entry->recordValue();
    }
    GlobalValues::myWork = true;
    for (int option : {0, 1, 2}) {
        GlobalValues::myWorkOption = option;
        GlobalValues::requiredNumberofRow();
    }
    artwork::recordVoxelInProgressList(1, 4, 50);
    if (!GlobalValues::trackList.empty()) artwork::removeFromProgressList(GlobalValues::trackList.front());
    if (store->getString("Progress", "") != GlobalValues::progressString) __builtin_trap();
    return 0;
}
