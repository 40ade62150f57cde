// JPEG bytes of an image (libjpeg-turbo), for fixtures of the picture import and its benchmark.
#pragma once

#include <cstdlib>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

#include "platform/image/image.h"

namespace fixture {

inline std::vector<std::uint8_t> encodeJpeg(const pg::Image& img, int quality = 85) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(img.width());
    info.image_height = static_cast<JDIMENSION>(img.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img.width()) * 3);
    while (info.next_scanline < info.image_height) {
        // Images are bottom-up; a JPEG's first scanline is the top row.
        const int y = img.height() - 1 - static_cast<int>(info.next_scanline);
        for (int x = 0; x < img.width(); ++x) {
            const auto p = img.pixel32(x, y);
            row[static_cast<std::size_t>(x) * 3] = p.r, row[static_cast<std::size_t>(x) * 3 + 1] = p.g, row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

}  // namespace fixture
