// Background traffic: cars driving past the board on two roads in opposite directions.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace pg {
// Holds the end points, parents and latest draws for two roads of passing cars, which start() sets
// going as two sequences on one shared routine.
class NavAgent;
}

namespace CarSort {

class LaneBoard;

class Extra_Cars : public pg::Component {
public:
    pg::Vec3 startingPos, endingPos, startingPos2, endingPos2;
    // Last draw, 0 to 12, before it is wrapped to the loaded kinds.
    int random = 0;
    int random2 = 0;
    // Must be set before start(), which hands the pointer to its sequence by value.
    pg::GameObject* emptyParent = nullptr;
    pg::GameObject* emptyParent2 = nullptr;
    LaneBoard* GM = nullptr;
    pg::NavAgent* Car = nullptr;

    void start() override;

    static constexpr int kMostPerRoad = 3;
    // The traffic road's middle the starting and ending points are given for.
    static constexpr float kTrafficRoadZ = -41.97f;

private:
    pg::Sequence ExtraCars();
    pg::Sequence OppositeExtraCars();
    pg::Sequence road(pg::GameObject* parent, pg::Vec3 from, pg::Vec3 to, int* draw);
};

}  // namespace CarSort
