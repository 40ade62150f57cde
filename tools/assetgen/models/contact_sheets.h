// Review sheets of the generated models, cars and levels.
#pragma once

#include "platform/image/image.h"

namespace assetgen::models {

pg::Image voxelSheet();  // every voxel thumbnail with "category/model groups-blocks"
pg::Image carSheet();    // every car sort car, one pack of 13 per row
pg::Image levelSheet();  // a few layouts from above with roads and dealt cars

}  // namespace assetgen::models
