#include "screens/PageFit.h"

#include <algorithm>

#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"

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

namespace {

struct WorldBox {
    platform::Vec2 min, max;
};

WorldBox world_box_of(const platform::SceneObject& o) {
    const platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(o);
    const platform::Vec2 a = f.to_world.apply(f.min), b = f.to_world.apply(f.min + f.size);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Where `at` lies along [lo, hi], as a fraction; the middle of a span of no length.
float fraction_along(float at, float lo, float hi) { return hi > lo ? (at - lo) / (hi - lo) : 0.5f; }

}  // namespace

void resize_about_middle(platform::SceneObject& page, const platform::SceneObject& scroll_view,
                         platform::LayoutRect& content, platform::Vec2 size) {
    // The page point under the middle of the view, as a fraction of the page, before and after.
    const WorldBox view = world_box_of(scroll_view);
    const platform::Vec2 middle = (view.min + view.max) * 0.5f;
    const WorldBox before = world_box_of(page);
    const float fx = fraction_along(middle.x, before.min.x, before.max.x);
    const float fy = fraction_along(middle.y, before.min.y, before.max.y);
    page.rect()->size_delta = size;
    const WorldBox after = world_box_of(page);
    const platform::Vec2 moved{after.min.x + fx * (after.max.x - after.min.x),
                               after.min.y + fy * (after.max.y - after.min.y)};
    content.set_world_position(content.world_position() + (middle - moved));
    // Then within the page's edges, as a drag would leave it.
    if (auto* scroll = scroll_view.get<platform::ScrollView>()) scroll->clamp();
}

const char* zoom_page(platform::ImageView* image, const platform::SceneObject* scroll_view,
                      platform::SceneObject* content, float ratio) {
    if (!image || !image->object().rect()) return "Image";
    if (!scroll_view || !scroll_view->rect()) return "ScrollView";
    if (!content || !content->rect()) return "Content";
    const platform::LayoutRect& rect = *image->object().rect();
    resize_about_middle(image->object(), *scroll_view, *content->rect(), {rect.width() * ratio, rect.height() * ratio});
    return nullptr;
}

namespace {

platform::ScrollView* scroll_of(const platform::SceneObject* scroll_view) {
    return scroll_view ? scroll_view->get<platform::ScrollView>() : nullptr;
}

void put_under(platform::SceneObject& page, platform::SceneObject& parent) {
    // Re-parenting puts an object last among its siblings: only move it when it must move.
    if (page.parent() != &parent) page.set_parent(&parent, false);
}

}  // namespace

const char* fit_paper_page(const PaperPage& p) {
    if (!p.PytjaImage || !p.PytjaImage->object().rect()) return "PytjaImage";
    platform::SceneObject& page = p.PytjaImage->object();
    platform::LayoutRect& rect = *page.rect();
    if (!p.currentParent) return "currentParent";
    put_under(page, *p.currentParent);
    p.PytjaImage->resize_to_natural_size();
    rect.pivot = {0.5f, 0.5f};
    const float w = rect.size_delta.x, h = rect.size_delta.y;
    *p.ratio = w > 0 ? h / w : 0.0f;
    if (!p.ScrollView || !p.ScrollView->rect()) return "ScrollView";
    const float width = p.ScrollView->rect()->width();
    if (w > 0) rect.size_delta = {width, width * *p.ratio};
    if (!p.Content || !p.Content->rect()) return "Content";
    platform::LayoutRect& content = *p.Content->rect();
    content.size_delta = {width, width * *p.ratio + 100};
    content.set_world_position({0, 0});
    if (!p.target || !p.target->rect()) return "target";
    if (rect.size_delta.y > p.target->rect()->height()) {
        put_under(page, *p.Content);
        rect.position = {0, 50, rect.position.z};
    } else {
        rect.position = p.target->rect()->position;
    }
    // Cleared and set again so that the view redraws at its new size.
    p.PytjaImage->image = {};
    p.PytjaImage->image = *p.currentSprite;
    return nullptr;
}

const char* zoom_paper_page(const PaperPage& p, ZoomStep step) {
    bool& own = step == ZoomStep::In ? *p.ZoomedIN : *p.ZoomedOUT;
    bool& opposite = step == ZoomStep::In ? *p.ZoomedOUT : *p.ZoomedIN;
    platform::ScrollView* scroll = scroll_of(p.ScrollView);
    if (!scroll) return "ScrollView";
    if (opposite) {
        // Only back to the fitted size, never past it.
        scroll->horizontal = false;
        if (const char* fault = fit_paper_page(p)) return fault;
        opposite = false;
        return nullptr;
    }
    scroll->horizontal = true;
    if (!p.PytjaImage || !p.PytjaImage->object().rect()) return "PytjaImage";
    if (!p.Content || !p.Content->rect()) return "Content";
    platform::SceneObject& page = p.PytjaImage->object();
    // The page point under the middle of the view, as a fraction of the page as it is seen now.
    const WorldBox view = world_box_of(*p.ScrollView);
    const platform::Vec2 middle = (view.min + view.max) * 0.5f;
    const WorldBox before = world_box_of(page);
    const float fx = fraction_along(middle.x, before.min.x, before.max.x);
    const float fy = fraction_along(middle.y, before.min.y, before.max.y);
    put_under(page, *p.Content);
    const float f = step == ZoomStep::In ? 1.1f : 0.7f;
    const float w = page.rect()->size_delta.x, h = page.rect()->size_delta.y;
    p.Content->rect()->size_delta = {w * f, h * f + 100};
    page.rect()->size_delta = {w * f, h * f};
    const WorldBox after = world_box_of(page);
    const platform::Vec2 moved{after.min.x + fx * (after.max.x - after.min.x),
                               after.min.y + fy * (after.max.y - after.min.y)};
    platform::LayoutRect& content = *p.Content->rect();
    content.set_world_position(content.world_position() + (middle - moved));
    scroll->clamp();
    own = true;
    return nullptr;
}
