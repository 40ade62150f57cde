// Framing the board for the screen's shape.
#include "car_sort/camera_orthographic_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace CarSort {

namespace {
// A road wider than this runs along a whole row of lanes and may be cut at the screen's sides.
constexpr float kStreetWidth = 30;
}  // namespace

void CameraOrthographicSetting::awake() {
    if (!cam) cam = getComponent<pg::Camera>();
    SetOrthoValue(orthoValue);
}

void CameraOrthographicSetting::SetOrthoValue(int value) {
    if (cam) cam->setOrthographicSize(static_cast<float>(value));
}

float CameraOrthographicSetting::appliedSize() const { return cam ? cam->orthographicSize() : 0.0f; }

void CameraOrthographicSetting::FrameBoard(const pg::GameObject& level, const std::vector<RoadPiece>* roads) {
    if (!cam || level.childCount() == 0) return;
    // Each lane is 5.5 wide and runs from behind its bottom slot to where it meets its road.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < level.childCount(); ++i) {
        const pg::Transform& t = level.child(i)->transform();
        for (pg::Vec3 local : {pg::Vec3{-2.75f, -9.5f, 0}, pg::Vec3{2.75f, -9.5f, 0}, pg::Vec3{-2.75f, 24, 0}, pg::Vec3{2.75f, 24, 0}}) {
            const pg::Vec3 w = t.transformPoint(local);
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
        }
    }
    if (roads)
        for (const RoadPiece& r : *roads) {
            if (r.kind != "road" && r.kind != "traffic") continue;
            minZ = std::min(minZ, r.center.z - r.length / 2), maxZ = std::max(maxZ, r.center.z + r.length / 2);
            if (r.kind == "traffic" || r.width > kStreetWidth) continue;
            minX = std::min(minX, r.center.x - r.width / 2), maxX = std::max(maxX, r.center.x + r.width / 2);
        }
    const float aspect = std::max(0.2f, cam->aspect());
    const float halfWidth = std::max((maxX - minX) / 2 + 2, 18.0f);
    const float screenH = 1920;
    const float freeShare = std::max(0.3f, (screenH - topBar - bottomBar) / screenH);
    const float halfHeight = (maxZ - minZ) / 2 + 2;
    const float size = std::max(halfWidth / aspect, halfHeight / freeShare);
    cam->setOrthographicSize(size);
    // The free band sits between the bars; its middle is shifted from the screen's middle.
    const float shift = (bottomBar - topBar) / screenH * size;
    pg::Vec3 p = cam->transform().position();
    cam->transform().setPosition({(minX + maxX) / 2, p.y, (minZ + maxZ) / 2 - shift});
}

}  // namespace CarSort
