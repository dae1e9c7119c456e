#include "screens/PageFit.h"

#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"

const char* fit_to_width(platform::ImageView* image, const platform::SceneObject* scroll_view,
                         platform::SceneObject* content, std::int32_t pixels, const platform::Image& shown) {
    if (!image) return "Image";
    platform::LayoutRect* rect = image->object().rect();
    if (!rect) return "the layout rectangle of Image";
    image->resize_to_natural_size();
    float w = rect->width(), h = rect->height();
    if (!scroll_view || !scroll_view->rect()) return "ScrollView";
    float s = scroll_view->rect()->width();
    if (!shown) {
        // No page: nothing on show, and no empty frame drawn in its place.
        rect->set_size({0, 0});
    } else if (w > 0) {
        float fitted = s - static_cast<float>(pixels);
        rect->size_delta = {fitted, h / w * fitted};
    }  // else a page of no width stays at its natural size
    if (!content || !content->rect()) return "Content";
    content->rect()->set_world_position({0, 0});
    image->image = {};
    image->image = shown;
    return nullptr;
}

const char* size_title_image(platform::ImageView* title_image, const platform::Image& title) {
    if (!title_image) return "TitleImage";
    platform::LayoutRect* rect = title_image->object().rect();
    if (!rect) return "the layout rectangle of TitleImage";
    title_image->resize_to_natural_size();
    float w = rect->width(), h = rect->height();
    // A title image of no width keeps its natural size rather than dividing by zero.
    if (w > 0) rect->size_delta = {40.0f, 40.0f * h / w};
    title_image->image = {};
    title_image->image = title;
    return nullptr;
}

const char* zoom_page(platform::ImageView* image, float ratio) {
    if (!image || !image->object().rect()) return "Image";
    platform::LayoutRect& rect = *image->object().rect();
    float w = rect.width(), h = rect.height();
    rect.size_delta = {w * ratio, h * ratio};
    return nullptr;
}
