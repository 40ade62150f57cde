// The PNG decoder every packaged and stored picture goes through, and its header reader.
#include <cstdint>
#include <span>

#include "platform/image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = pg::readPngSize(bytes);
    auto image = pg::decodePng(bytes);
    if (!image) return 0;
    // What decodes has the size its header states (a file whose first chunk is not the header
    // decodes but has none to read, and the game's bounded readers refuse it), and encodes and
    // decodes to the same pixels.
    if (header && (header->width != image->width() || header->height != image->height())) __builtin_trap();
    if (image->width() * image->height() <= 256 * 256) {
        auto again = pg::decodePng(pg::encodePng(*image));
        if (!again || again->bytes() != image->bytes()) __builtin_trap();
    }
    return 0;
}
