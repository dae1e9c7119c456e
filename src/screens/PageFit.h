#pragma once
// The sizing rules of the page screens: the lesson viewer and the quiz screen fit to width,
// the two paper screens fit and zoom in steps. Each returns the name of the
// field whose absence stopped it (as the operation's log line names it), or null once done;
// the steps before the fault stay done.
#include <cstdint>

#include "platform/Geometry.h"

namespace platform {
class Image;
class ImageView;
class LayoutRect;
class SceneObject;
}  // namespace platform

// Fits `shown` to the scroll view's width less `pixels`, keeping its aspect: natural size,
// then the fitted size, the content back at the world origin, then `shown` on the image view.
// No image is sized 0 x 0; an image of no width stays at its natural size.
const char* fit_to_width(platform::ImageView* image, const platform::SceneObject* scroll_view,
                         platform::SceneObject* content, std::int32_t pixels, const platform::Image& shown);

// The title image 40 units wide with its aspect, sized from the image already on the view,
// then `title` put on it. A title image of no width keeps its natural size.
const char* size_title_image(platform::ImageView* title_image, const platform::Image& title);

// Gives `page` the size `size`; `content` (the scroll view's content: the page or what holds it)
// then moves so the page point under the middle of the scroll view stays there, and the scroll
// view keeps it within its edges.
void resize_about_middle(platform::SceneObject& page, const platform::SceneObject& scroll_view,
                         platform::LayoutRect& content, platform::Vec2 size);

// Multiplies the current size of the image view by `ratio`; the scroll content then moves so
// the page point under the middle of the scroll view stays there, and the scroll view keeps it
// within its edges.
const char* zoom_page(platform::ImageView* image, const platform::SceneObject* scroll_view,
                      platform::SceneObject* content, float ratio);

// The fit and the two zoom steps of the paper screens (the practice test and the exam paper
// viewer), over the fields of the same names that both screens carry.
struct PaperPage {
    platform::ImageView* PytjaImage = nullptr;
    platform::SceneObject* Content = nullptr;
    platform::SceneObject* target = nullptr;
    platform::SceneObject* ScrollView = nullptr;
    platform::SceneObject* currentParent = nullptr;
    const platform::Image* currentSprite = nullptr;
    float* ratio = nullptr;
    bool* ZoomedIN = nullptr;
    bool* ZoomedOUT = nullptr;
};

template <class Screen>
PaperPage paper_page(Screen& s) {
    return {s.PytjaImage, s.Content,        s.target,    s.ScrollView, s.currentParent,
            &s.currentSprite, &s.ratio, &s.ZoomedIN, &s.ZoomedOUT};
}

// The page on its natural size under `currentParent`, then sized to the scroll view's width.
// A page taller than `target` goes into `Content` at (0, 50); one that fits sits where `target`
// sits. The zoom flags and horizontal scrolling are left as they are. A page of no width keeps
// its natural size (ratio 0) rather than dividing by zero.
const char* fit_paper_page(const PaperPage& p);

// One zoom step by `factor` (1.1 in, 0.7 out). With the opposite flag set, the step only fits
// the page again, switches horizontal scrolling off and clears that flag.
enum class ZoomStep { In, Out };
const char* zoom_paper_page(const PaperPage& p, ZoomStep step);
