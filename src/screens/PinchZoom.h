#pragma once
// Two-finger zoom of one image. Every frame the image is sized from `targetSize`; a pinch changes
// `targetSize`, measured against the distance and zoom at the pinch's beginning.
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {
class LayoutRect;
class SceneObject;
}  // namespace platform

class PinchZoom : public platform::Component {
public:
    static constexpr float MaxZoom = 3.0f;
    static constexpr float StdZoom = 1.44f;
    static constexpr float MinZoom = 0.2f;

    float targetSize = 0;
    float panSpeedAdjustment = 1;
    float currentOrthoSize = 0;
    float lastDistance = 0;
    platform::LayoutRect* Image = nullptr;
    float ZoomingValue = 0;
    platform::SceneObject* ScorllView = nullptr;

    // Takes the base width from ScorllView's layout rectangle.
    void created() override;
    // Follows a pinch of touches 0 and 1, then sizes Image.
    void frame() override;

    void AdjustPanSpeed(float orthographicSize);

    static void describe(platform::Describe<PinchZoom>& d);

private:
    void pinch(platform::Vec2 a, platform::Vec2 b);
    void resize();

    bool warned_ = false;  // Image unset is told once, not every frame
    bool pinching_ = false;
};
