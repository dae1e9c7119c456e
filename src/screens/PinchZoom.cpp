#include "screens/PinchZoom.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PageFit.h"

void PinchZoom::created() {
    if (!is_set(ScorllView, "created", "ScorllView")) return;
    const platform::LayoutRect* rect = ScorllView->rect();
    if (!rect)
        return log().warning("PinchZoom.created: ScorllView \"" + ScorllView->name() + "\" has no layout rectangle");
    ZoomingValue = rect->width();
}

void PinchZoom::frame() {
    const platform::Input* input = services().input;
    pinching_ = input && input->touch_count() >= 2;
    if (pinching_) {
        pinch(input->touch(0).position, input->touch(1).position);
    } else {
        currentOrthoSize = 0;
        lastDistance = 0;
    }
    resize();
}

void PinchZoom::pinch(platform::Vec2 a, platform::Vec2 b) {
    const platform::Vec2 v = b - a;
    const float d = std::sqrt(v.x * v.x + v.y * v.y);
    if (lastDistance == 0) {
        // Fingers that begin at one spot give 0 again here: the pinch begins again next frame.
        lastDistance = d;
        currentOrthoSize = targetSize;
        return;
    }
    const float z = currentOrthoSize * (lastDistance / d);
    if (d > lastDistance) {
        targetSize = z < MinZoom ? MinZoom : z;
    } else {
        // Fingers meeting later in a pinch make the quotient infinite, or 0 x infinity undefined
        // from a zoom of 0: both are the closest pinch there is, so MaxZoom.
        targetSize = d == 0 || !(z <= MaxZoom) ? MaxZoom : z;
    }
}

void PinchZoom::resize() {
    if (!Image) {
        if (!warned_) (void)not_set("frame", "Image");
        warned_ = true;
        return;
    }
    const float w = Image->width(), h = Image->height();
    const float W = ZoomingValue * (targetSize + 1);
    const float H = W * h / w;
    // An image of no width has no aspect to keep: that frame leaves its size as it is rather
    // than write an infinite or undefined height.
    if (w == 0 || !std::isfinite(W) || !std::isfinite(H)) return;
    // While the fingers pinch, the page grows and shrinks about the middle of the view, not from
    // its corner; at any other time (an open, a zoom set from outside) it is only sized.
    if (pinching_ && ScorllView && ScorllView->rect() && (W != Image->size_delta.x || H != Image->size_delta.y))
        return resize_about_middle(Image->object(), *ScorllView, *Image, {W, H});
    Image->size_delta = {W, H};
}

void PinchZoom::AdjustPanSpeed(float orthographicSize) {
    panSpeedAdjustment = orthographicSize <= StdZoom ? orthographicSize / StdZoom : 1;
}

void PinchZoom::describe(platform::Describe<PinchZoom>& d) {
    d.name("PinchZoom")
        .field<&PinchZoom::targetSize>("targetSize")
        .state<&PinchZoom::panSpeedAdjustment>("panSpeedAdjustment")
        .state<&PinchZoom::currentOrthoSize>("currentOrthoSize")
        .state<&PinchZoom::lastDistance>("lastDistance")
        .field<&PinchZoom::Image>("Image")
        .state<&PinchZoom::ZoomingValue>("ZoomingValue")
        .field<&PinchZoom::ScorllView>("ScorllView")
        .op<&PinchZoom::AdjustPanSpeed>("AdjustPanSpeed");
}
