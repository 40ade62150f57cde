// The colour progress and preview readers on hostile bytes, as the stored file.
#include <cstdint>
#include <span>

#include "core/artwork_files.h"
#include "platform/image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The picture's size: what the file's header claims (so a PNG reaches the decoder), else a small
    // size from the first byte; and once more a size the file does not have.
    const auto header = pg::readPngSize(bytes);
    const int w = header && header->width <= 256 ? header->width : 1 + (size ? data[0] % 64 : 0);
    const int h = header && header->height <= 256 ? header->height : 1 + (size > 1 ? data[1] % 64 : 0);
    for (int extra : {0, 1}) {
        artwork::ColorProgressRead read;
        read.fileExists = true;
        artwork::decodeColorProgress(bytes, w + extra, h, read, "fuzz");
        if (read.image && (read.image->width() != w + extra || read.image->height() != h)) __builtin_trap();
        if (read.image && (read.damaged || read.image->format() != pg::PixelFormat::RGBA32)) __builtin_trap();
    }
    if (auto preview = artwork::decodeStoredImage(bytes, "fuzz")) {
        if (preview->width() > artwork::kStoredImageSideLimit || preview->height() > artwork::kStoredImageSideLimit)
            __builtin_trap();
    }
    return 0;
}
