// Drawings the sprites share: the pointing hand, brush, paint bucket, the app's car, and the promoted games' icons.
#pragma once

#include <string_view>

#include "common/draw.h"

namespace assetgen::sprites {

// Each drawing fits a square `size` wide whose top-left corner is (x, y).
void drawHand(Raster& r, float x, float y, float size);
void drawBrush(Raster& r, float x, float y, float size, Rgba paint, bool dimmed = false);
void drawBucket(Raster& r, float x, float y, float size, Rgba paint, bool pouring);
void drawCar(Raster& r, float x, float y, float size, Rgba body);
void drawGameIcon(Raster& r, int game, float x, float y, float size);

// Background gradient of a promoted game: top and bottom colours.
Rgba gameTop(int game);
Rgba gameBottom(int game);

// Text fitted into `width` (font pixel at most `maxCell`), centred on cx, white with a dark outline.
void caption(Raster& r, float cx, float y, float width, float maxCell, std::string_view s);
// A rounded "button" with a word on it.
void pill(Raster& r, float cx, float cy, float w, float h, Rgba fill, std::string_view word);

}  // namespace assetgen::sprites
