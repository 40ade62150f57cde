// The car sort screen's store links: the game's own store page for the rating prompt.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "promotion/store_links.h"

namespace CarSort {

class MostUsedMethod : public pg::Component, public promotion::StoreLinkFields {
public:
    // The single instance, made on first use under a new object that survives scene changes.
    static MostUsedMethod& Instance();

    void awake() override;
    void onDestroy() override;

    std::string getRateUsLink() const;
    bool checkPackageAppIsPresent(const std::string& package) const;
};

}  // namespace CarSort
