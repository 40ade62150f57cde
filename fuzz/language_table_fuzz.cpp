// The packaged language tables, read at start: any bytes give a table or a refusal, and a table's
// texts can be looked up and filled in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = pg::lang::parseTable(text, &error);
    if (!table) return 0;
    const std::string code = table->code;
    std::vector<std::string> keys;
    for (const auto& [english, shown] : table->texts) keys.push_back(english);
    std::vector<pg::lang::Table> tables;
    tables.push_back(std::move(*table));
    pg::lang::install(std::move(tables));
    pg::lang::select(code);
    const std::vector<std::string> values{"1", "22"};
    std::string out;
    std::size_t n = 0;
    for (const std::string& k : keys) {
        n += pg::lang::translate(k).size();
        pg::lang::formatInto(out, k, values);
        n += out.size();
    }
    pg::lang::install({});
    return n == static_cast<std::size_t>(-1) ? 1 : 0;
}
