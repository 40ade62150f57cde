// The car sort loading overlay's car pictures.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace pg {
class Sprite;
}

namespace CarSort {

class LoadingScript : public pg::Component {
public:
    std::vector<std::shared_ptr<pg::Sprite>> Cars;  // at least 16
};

}  // namespace CarSort
