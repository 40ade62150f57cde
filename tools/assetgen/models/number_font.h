// A stroke font for palette numbers on voxel faces and labels on contact sheets, and the effect
// textures of the material options.
#pragma once

#include <string_view>

#include "models/vox_core.h"
#include "platform/image/image.h"

namespace assetgen::models {

// Draws digits (and "-", "/", ".") into an RGBA image, anti-aliased. (x, yTop) is the top-left of the
// text box in top-down pixels; height is the digit height. Returns the width drawn.
double drawDigits(pg::Image& img, double x, double yTop, double height, std::string_view text, Rgb colour,
                  double strokeWidth);
double digitsWidth(std::string_view text, double height);

// The face of an uncoloured block showing palette number n: light face, soft border, dark number.
pg::Image numberTexture(int n, int size);

// Tileable 256 x 256 surface patterns of the material options, named as the options are.
pg::Image effectTexture(std::string_view option, int size = 256);

}  // namespace assetgen::models
