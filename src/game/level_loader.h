// Direct scene change, without the loading overlay.
#pragma once

#include <string_view>

#include "platform/core/object.h"

class LevelLoader : public pg::Component {
public:
    void LoadLevel(std::string_view levelName);
};
