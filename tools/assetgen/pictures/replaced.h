// Catalogue pictures replaced in a later version: their grey picture ships only under the name with "n".
#pragma once

namespace content {

struct ReplacedPicture {
    int category;
    int picture;
};

// "List/<category>/Grey/<picture>n" exists instead of "List/<category>/Grey/<picture>"; the colour
// picture keeps its plain name.
inline constexpr ReplacedPicture kReplacedPictures[] = {
    {0, 6}, {1, 13}, {1, 38}, {2, 17}, {3, 9}, {4, 22}, {4, 41}, {5, 11}, {5, 33}, {6, 3},
};

constexpr bool isReplacedPicture(int category, int picture) {
    for (const ReplacedPicture& r : kReplacedPictures)
        if (r.category == category && r.picture == picture) return true;
    return false;
}

}  // namespace content
