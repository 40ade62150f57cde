// Framing the board for the screen's shape.
#include "car_sort/camera_orthographic_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace CarSort {

void CameraOrthographicSetting::awake() {
    if (!cam) cam = getComponent<pg::Camera>();
    SetOrthoValue(orthoValue);
}

void CameraOrthographicSetting::SetOrthoValue(int value) {
    if (cam) cam->setOrthographicSize(static_cast<float>(value));
}

float CameraOrthographicSetting::appliedSize() const { return cam ? cam->orthographicSize() : 0.0f; }

void CameraOrthographicSetting::FrameBoard(const pg::GameObject& level) {
    if (!cam || level.childCount() == 0) return;
    // Each lane reaches 2.5 across its axis and runs from its bottom slot to past its cone.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < level.childCount(); ++i) {
        const pg::Transform& t = level.child(i)->transform();
        for (pg::Vec3 local : {pg::Vec3{-3, -8.5f, 0}, pg::Vec3{3, -8.5f, 0}, pg::Vec3{-3, 25, 0}, pg::Vec3{3, 25, 0}}) {
            const pg::Vec3 w = t.transformPoint(local);
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
        }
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
