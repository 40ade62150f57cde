// The "pictures" generator: every catalogue picture in colour and grey, written as packaged assets.
#include "common/generator.h"
#include "pictures/pictures.h"
#include "platform/image/png_codec.h"

namespace assetgen::pics {

namespace {
void generatePictures(AssetWriter& out) {
    for (const CategoryInfo& cat : kPictureCategories)
        for (int m = 0; m < cat.pictures; ++m) {
            const pg::Image colour = colourPicture(cat.number, m);
            out.writeBytes(colourPath(cat.number, m), pg::encodePng(colour));
            out.writeBytes(greyPath(cat.number, m), pg::encodePng(greyPicture(colour)));
        }
}
}  // namespace

ASSETGEN_REGISTER("pictures", generatePictures);

}  // namespace assetgen::pics
