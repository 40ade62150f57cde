// The colour progress and preview readers on hostile bytes: a picture size from the first two bytes,
// the rest as the stored file.
#include <cstdint>
#include <span>

#include "core/artwork_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> all(data, size);
    const int w = size > 0 ? 1 + data[0] % 64 : 1, h = size > 1 ? 1 + data[1] % 64 : 1;
    artwork::ColorProgressRead read;
    read.fileExists = true;
    artwork::decodeColorProgress(all, w, h, read, "fuzz");
    if (read.image && (read.image->width() != w || read.image->height() != h)) __builtin_trap();
    if (read.image && read.damaged) __builtin_trap();
    // Shifted by two so that whole PNG files of the seed corpus reach the readers as they are.
    if (size > 2) {
        artwork::decodeColorProgress(all.subspan(2), w, h, read, "fuzz");
        artwork::decodeStoredImage(all.subspan(2), "fuzz");
    }
    if (auto preview = artwork::decodeStoredImage(all, "fuzz")) {
        if (preview->width() > artwork::kStoredImageSideLimit || preview->height() > artwork::kStoredImageSideLimit)
            __builtin_trap();
    }
    return 0;
}
