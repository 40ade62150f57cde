// Cameras: projection, clear settings, viewport and the world / screen / viewport conversions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/live_list.h"

namespace pg {

enum class CameraClearFlags { SolidColor, DepthOnly };

// A camera looks along its transform's +z with +y up and +x right. Screen points are pixels with
// the origin at the bottom-left of the screen; viewport points are 0..1 across this camera's own
// rect. In every conversion z is the distance in front of the camera along its forward axis.
// Scale on the camera's transform is ignored.
class Camera : public Component, public LiveEntry {
public:
    ~Camera() override;

    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    // Half the view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    // Vertical, in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d) { far_ = d; }

    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    // Bit (1 << layer) set: objects of that layer are drawn.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }

    // Normalised part of the screen this camera draws into (0..1, origin bottom-left).
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    // The same in pixels of the engine's screen.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    float aspect() const;

    Mat4 projectionMatrix() const;
    // World to camera space (the inverse of the camera's placement without scale).
    Mat4 viewMatrix() const;
    Mat4 cameraToWorldMatrix() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // From the near plane through the point, direction normalised.
    Ray screenPointToRay(Vec2 screen) const;
    Ray viewportPointToRay(Vec2 viewport) const;

    // The first enabled camera, in drawing order, whose object is tagged "MainCamera"; or null.
    static Camera* main();
    // Every enabled camera on an active object, by depth (ties: the one enabled first).
    static std::vector<Camera*> all();
    // The same into out, reusing its storage (a backend asks every frame).
    static void all(std::vector<Camera*>& out);

    void onEnable() override;
    void onDisable() override;

private:
    // Valid values, so a bad setting never yields NaN matrices.
    float safeSize() const;
    float safeFov() const;
    float safeNear() const;
    float safeFar() const;

    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    Color background_{0.19f, 0.30f, 0.47f, 0};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xffffffffu;
    Rect rect_{0, 0, 1, 1};
    std::uint64_t enableSerial_ = 0;
};

}  // namespace pg
