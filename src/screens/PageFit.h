#pragma once
// The sizing rules the lesson viewer and the quiz screen share. Each returns the name of the
// field whose absence stopped it (as the operation's log line names it), or null once done;
// the steps before the fault stay done.
#include <cstdint>

namespace platform {
class Image;
class ImageView;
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

// Multiplies the current size of the image view by `ratio`.
const char* zoom_page(platform::ImageView* image, float ratio);
