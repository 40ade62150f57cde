// JPEG bytes of an image (libjpeg-turbo), for fixtures of the picture import and its benchmark.
#pragma once

#include <cstdlib>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

#include "platform/image/image.h"

namespace fixture {

// orientation: an EXIF orientation (1 to 8) to store, as a phone's camera does; 0 stores none.
// progressive: the scans a progressive encoder writes (libjpeg's simple progression, ten for colour).
inline std::vector<std::uint8_t> encodeJpeg(const pg::Image& img, int quality = 85, int orientation = 0,
                                            bool progressive = false) {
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
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (orientation > 0) {
        // "Exif", a little-endian TIFF header and one IFD entry: orientation, SHORT, 1.
        const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                      static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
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
