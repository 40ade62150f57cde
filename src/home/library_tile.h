// How the library shows a picture not yet started.
#pragma once

#include <memory>

#include "platform/image/image.h"

namespace pg {
class Sprite;
}

// The grey rendition under the numbers is a pale page (so the colouring screen's highlight reads
// darker than any cell); on a white card it would show only a faint silhouette. The tile spreads the
// picture's own greys from kTileDark to kTileLight instead, so windows, wheels and panels read at a
// glance. Transparent pixels stay transparent; a picture of one grey shows the middle of the range.
inline constexpr int kTileDark = 64, kTileLight = 228;
pg::Image libraryTile(const pg::Image& grey);

// A pixel-crisp sprite of the grey sprite's tile, named as the grey sprite (it shows that picture).
// The grey sprite itself is shared with the colouring screen and stays as it is. Null for null.
std::shared_ptr<pg::Sprite> libraryTileSprite(const std::shared_ptr<pg::Sprite>& grey);
