// An entry of the progress list ("Progress"): "c-m" for a picture, "Vc-v" for a voxel model.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ProgressEntry {
    bool voxel = false;
    int category = 0;
    int number = 0;  // the picture or voxel model number; never negative

    static ProgressEntry picture(int category, int model) { return {false, category, model}; }
    static ProgressEntry voxelModel(int category, int voxelModel) { return {true, category, voxelModel}; }

    // The entry a stored text names, read as strictly as the game writes it: decimal numbers with no
    // sign, space or leading zero that fit an int. Anything else (hand-edited or damaged lists) is
    // not an entry, so no screen opens or deletes a picture the game never saved.
    static std::optional<ProgressEntry> parse(std::string_view text);

    std::string text() const;
    // Its float record: "P" + text for a picture, the text itself for a voxel model.
    std::string recordKey() const;
    // That record's value, 0 when absent; exactly 100 means complete.
    float recordValue() const;

    bool operator==(const ProgressEntry&) const = default;
};
