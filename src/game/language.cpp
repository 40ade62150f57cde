// Picking a language for the player and remembering it.
#include "game/language.h"

#include "core/preference_keys.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/translation.h"

namespace language {

// Matching and selecting both come before the store, so a code that fails either leaves the saved
// preference as it was. The matched table code is saved, not the caller's spelling.
bool use(std::string_view code) {
    const std::string matched = pg::lang::match(code);
    if (matched.empty() || !pg::lang::select(matched)) return false;
    pg::PreferenceStore::current().setString(keys::Language, matched);
    return true;
}

std::string next() {
    const auto& all = pg::lang::tables();
    // The modulo closes the round: with three tables, index 2 leads to (2 + 1) % 3 = 0.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].code == pg::lang::current()) return all[(i + 1) % all.size()].code;
    // Reached only when the current code is in no table.
    return std::string(pg::lang::kEnglish);
}

std::string name() {
    for (const auto& t : pg::lang::tables())
        if (t.code == pg::lang::current()) return t.name;
    return "English";
}

}  // namespace language
