// Voxel model files and voxel state records: reading them, checking them, and writing records.
#include "voxel/model_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/storage/json_reader.h"

namespace VoxelProject {

// Turns the JSON text of a voxel model into checked ModelData, and converts state records and
// stored colours to and from text. Inside the strings '|' separates vectors, ',' separates numbers
// or flags, and ':' separates the groups of a state record. The parsers share eachPiece(), which
// stops at the first piece its callback refuses, so reading is all or nothing: one bad number
// rejects the whole model or record. readModel() also checks the colour and block limits before it
// builds the groups. parseStateRecord() accepts a record only if it fits the group sizes of the
// model at hand.
void fromJson(const nlohmann::json& j, childInfo& c) {
    pg::field(j, "Positions", c.Positions);
    pg::field(j, "Rotation", c.Rotation);
    pg::field(j, "Color", c.Color);
}

void fromJson(const nlohmann::json& j, parentInfo& p) {
    pg::field(j, "info", p.info);
    pg::field(j, "Boundries", p.Boundries);
    pg::field(j, "ParentValues", p.ParentValues);
}

namespace {

// Splits at one character; an empty text gives no pieces.
template <class F>
bool eachPiece(std::string_view text, char sep, F&& fn) {
    if (text.empty()) return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        // Neighbouring or trailing separators give empty pieces: "1,2," yields "1", "2" and "",
        // and the number parsers refuse the last.
        if (!fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Counts the same pieces that eachPiece() visits, empty ones included, so limits can be checked
// before anything is parsed.
std::size_t pieceCount(std::string_view text, char sep) {
    if (text.empty()) return 0;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), sep)) + 1;
}

// A finite float written in plain decimal notation (from_chars refuses "inf" only in some modes).
bool parseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    // Letters other than the exponent's are refused here, which keeps out "inf" and "nan", as are
    // spaces. A leading '+' passes this loop but from_chars does not take it, so "+1" still fails.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole piece must be used up: "1.5-2" stops after 1.5 and is refused. "1e99" is out of
    // range for a float, and out stays untouched on failure.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::optional<pg::Vec3> parseVector(std::string_view text) {
    float v[3];
    int n = 0;
    // n < 3 is tested before v[n++], so a fourth number ends the split instead of writing past the
    // array. Too few numbers, as in "1,2", are caught by the count below.
    const bool ok = eachPiece(text, ',', [&](std::string_view p) { return n < 3 && parseFloat(p, v[n++]); });
    if (!ok || n != 3) return std::nullopt;
    return pg::Vec3{v[0], v[1], v[2]};
}

std::optional<pg::Color> parseColor(std::string_view text) {
    auto v = parseVector(text);
    if (!v) return std::nullopt;
    // Out of range channels are clamped, not refused: "1.2,0.5,-0.1" becomes 1, 0.5, 0 with alpha
    // 1.
    return pg::Color{std::clamp(v->x, 0.0f, 1.0f), std::clamp(v->y, 0.0f, 1.0f), std::clamp(v->z, 0.0f, 1.0f), 1};
}

std::optional<ModelData> readModel(std::string_view text, std::string* error) {
    std::string why;
    auto file = pg::readJson<parentInfo>(text, &why);
    if (!file) {
        fail(error, "not a model file: " + why);
        return std::nullopt;
    }
    ModelData m;
    std::vector<pg::Vec3> placement;
    const bool placed = pieceCount(file->ParentValues, '|') == 3 && eachPiece(file->ParentValues, '|', [&](std::string_view p) {
                            auto v = parseVector(p);
                            if (v) placement.push_back(*v);
                            return v.has_value();
                        });
    if (!placed) {
        fail(error, "ParentValues is not three vectors");
        return std::nullopt;
    }
    // The order in the text is fixed: scale, position, rotation. Exactly three entries are certain
    // after the check above.
    m.scale = placement[0];
    m.position = placement[1];
    m.rotation = placement[2];
    // An empty Boundries passes and leaves m.bounds empty. The count is tested first, so a long
    // list is refused without being parsed.
    if (pieceCount(file->Boundries, '|') > static_cast<std::size_t>(kBoundsMarkers) ||
        !eachPiece(file->Boundries, '|', [&](std::string_view p) {
            auto v = parseVector(p);
            if (v) m.bounds.push_back(*v);
            return v.has_value();
        })) {
        fail(error, "Boundries is not up to four vectors");
        return std::nullopt;
    }
    if (file->info.empty()) {
        fail(error, "the model has no colours");
        return std::nullopt;
    }
    if (file->info.size() > static_cast<std::size_t>(kMaxColors)) {
        fail(error, "the model has more than " + std::to_string(kMaxColors) + " colours");
        return std::nullopt;
    }
    // The blocks of all colours are added up before any position is parsed, so an oversized model
    // is refused before memory is reserved for its groups.
    std::size_t blocks = 0;
    for (const childInfo& c : file->info) blocks += pieceCount(c.Positions, '|');
    if (blocks > static_cast<std::size_t>(kMaxBlocks)) {
        fail(error, "the model has more than " + std::to_string(kMaxBlocks) + " blocks");
        return std::nullopt;
    }
    m.groups.reserve(file->info.size());
    for (std::size_t i = 0; i < file->info.size(); ++i) {
        const childInfo& c = file->info[i];
        ModelGroup g;
        const std::string which = "colour " + std::to_string(i + 1);
        // Only the first rotation counts; the ones after it are not read.
        const std::string_view rotation = std::string_view(c.Rotation).substr(0, c.Rotation.find('|'));
        auto r = parseVector(rotation);
        auto colour = parseColor(c.Color);
        if (!r || !colour) {
            fail(error, which + " has no usable Rotation or Color");
            return std::nullopt;
        }
        g.rotation = *r;
        g.color = *colour;
        g.positions.reserve(pieceCount(c.Positions, '|'));
        // eachPiece() succeeds on an empty text without calling back, so the separate test for
        // empty positions is what refuses a colour without blocks.
        if (!eachPiece(c.Positions, '|', [&](std::string_view p) {
                auto v = parseVector(p);
                if (v) g.positions.push_back(*v);
                return v.has_value();
            }) ||
            g.positions.empty()) {
            fail(error, which + " has no usable Positions");
            return std::nullopt;
        }
        m.blockCount += static_cast<int>(g.positions.size());
        m.groups.push_back(std::move(g));
    }
    return m;
}

// For group sizes {3, 2} the record "1-1,0,1:2-0,0" fits: the first group has one block left and
// its middle flag is 0, the second has both left. A flag of 1 means coloured.
std::optional<std::vector<GroupState>> parseStateRecord(std::string_view text, const std::vector<int>& groupSizes) {
    std::vector<GroupState> out;
    // Equal counts also keep groupSizes[out.size()] in range below, since out grows by one with
    // each accepted entry.
    if (pieceCount(text, ':') != groupSizes.size()) return std::nullopt;
    out.reserve(groupSizes.size());
    const bool ok = eachPiece(text, ':', [&](std::string_view entry) {
        const std::size_t dash = entry.find('-');
        if (dash == std::string_view::npos) return false;
        GroupState g;
        if (!parseInt(entry.substr(0, dash), g.remaining)) return false;
        const std::size_t size = static_cast<std::size_t>(groupSizes[out.size()]);
        g.colored.reserve(size);
        int uncoloured = 0;
        if (!eachPiece(entry.substr(dash + 1), ',', [&](std::string_view f) {
                // The size is checked before the flag is stored, so a record with too many flags
                // stops at the first extra one.
                if (g.colored.size() >= size || (f != "0" && f != "1")) return false;
                g.colored.push_back(f == "1");
                uncoloured += f == "0";
                return true;
            }))
            return false;
        // The leading number must agree with the zeros counted: "2-1,0,1" is refused because only
        // one flag is 0. A group of size 0 is written "0-" and passes.
        if (g.colored.size() != size || g.remaining != uncoloured) return false;
        out.push_back(std::move(g));
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

// Writes the form parseStateRecord() reads. remaining is copied, not recounted, so the caller must
// keep it equal to the number of uncoloured flags or the record will be refused later.
std::string formatStateRecord(const std::vector<GroupState>& groups) {
    std::string s;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i) s += ':';
        s += std::to_string(groups[i].remaining);
        s += '-';
        for (std::size_t j = 0; j < groups[i].colored.size(); ++j) {
            if (j) s += ',';
            s += groups[i].colored[j] ? '1' : '0';
        }
    }
    return s;
}

std::string formatStoredColor(pg::Color c) {
    char buf[64];
    // Two decimals are kept, so a channel of 0.333 is stored as 0.33 and comes back slightly
    // changed. Alpha is not stored; parseColor() sets it to 1.
    std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f", static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b));
    return buf;
}

std::optional<pg::Color> parseStoredColor(std::string_view text) { return parseColor(text); }

pg::Color greyOf(pg::Color c) {
    // The weights add up to 1, so white stays white and black stays black, while pure green
    // becomes 0.587.
    const float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {g, g, g, 1};
}

pg::Color highlightOf(pg::Color c) {
    constexpr float kTint = 0.4f;
    // Each channel moves 40% of the way from white to the colour: pure red (1, 0, 0) gives (1,
    // 0.6, 0.6), and white stays white.
    return {1 + (c.r - 1) * kTint, 1 + (c.g - 1) * kTint, 1 + (c.b - 1) * kTint, 1};
}

}  // namespace VoxelProject
