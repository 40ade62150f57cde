// Depth-checked, exception-free JSON parsing under the record reader.
#include "platform/storage/json_reader.h"

namespace pg {

namespace {

// Deepest bracket nesting outside strings. Exact for valid JSON; on invalid text any answer is
// fine because the parser rejects it anyway.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error) {
    if (!nestingWithin(text, kJsonMaxDepth)) {
        if (error) *error = "JSON nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
        return std::nullopt;
    }
    // A raw NUL can never be part of JSON (not even inside a string), and the parser would stop at it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) *error = "malformed JSON: NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = std::string("malformed JSON: ") + e.what();
    } catch (...) {
        if (error) *error = "malformed JSON";
    }
    return std::nullopt;
}

}  // namespace pg
