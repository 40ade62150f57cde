// Traffic cars are made for the road and dropped when a newer one has taken over.
#include "car_sort/extra_cars.h"

#include "car_sort/lane_board.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"

namespace CarSort {

// Runs two endless sequences, one for each road, that send a car from one end to the other, wait,
// and later remove the oldest. Both use road() and differ only in parent, end points and the field
// that keeps the last draw. The kinds come from the board's pourCar, so road() polls every half
// second until the board has some and a NavWorld is active.
void Extra_Cars::start() {
    if (!GM) GM = gameObject().getComponentInParent<LaneBoard>();
    if (!GM)
        for (auto* root : pg::Engine::current().roots())
            if ((GM = root->getComponentInChildren<LaneBoard>())) break;
    startingPos = {42.42f, 0, -44.47f};
    endingPos = {-38.59f, 0, -44.47f};
    startingPos2 = {-38.59f, 0, -39.47f};
    endingPos2 = {42.42f, 0, -39.47f};
    startSequence(ExtraCars());
    startSequence(OppositeExtraCars());
}

pg::Sequence Extra_Cars::ExtraCars() { return road(emptyParent, startingPos, endingPos, &random); }

pg::Sequence Extra_Cars::OppositeExtraCars() { return road(emptyParent2, startingPos2, endingPos2, &random2); }

pg::Sequence Extra_Cars::road(pg::GameObject* parent, pg::Vec3 from, pg::Vec3 to, int* draw) {
    int counter = 0;
    const float laneOffset = from.z - kTrafficRoadZ;
    auto& rnd = pg::Engine::current().random();
    while (true) {
        // Until the level's kinds are loaded there is nothing to send.
        while (!GM || !parent || GM->pourCar.empty() || !pg::NavWorld::active()) co_await pg::WaitSeconds{0.5f};
        *draw = rnd.range(0, 13);
        const pg::Template* t = GM->pourCar[static_cast<std::size_t>(*draw) % GM->pourCar.size()];
        // Each road keeps its side of the level's traffic road, wherever the board puts it.
        from.z = to.z = GM->trafficZ + laneOffset;
        if (t) {
            pg::GameObject* car = pg::instantiate(*t, parent);
            car->transform().setPosition(from);
            car->transform().setLocalScale({kCarScale, kCarScale, kCarScale});
            if (car->childCount() > 1) {
                pg::GameObject* fx = car->child(1);
                fx->setActive(true);
                for (int k = 0; k < fx->childCount(); ++k) fx->child(k)->setActive(k == 2);
            }
            if (auto* agent = agentOf(*car)) {
                agent->setEnabled(true);
                Car = agent;
                agent->setDestination(to);
            }
        }
        const int w = rnd.range(3, 15);
        co_await pg::WaitSeconds{5.0f * static_cast<float>(w)};
        ++counter;
        if (counter > 2 && parent->childCount() > 0) pg::destroy(parent->child(0));
    }
}

}  // namespace CarSort
