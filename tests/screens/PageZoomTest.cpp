// Zooming a page that scrolls as the lesson and quiz pages do (the page is the scroll content,
// hung from the view's top-left corner): the page point under the middle of the view stays
// there, and the page never leaves the view's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "screens/PageFit.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Vec2;

namespace {

// A view 1000 x 1000 with a page of 1000 x 1500 as its content.
const char* const kScene = R"({"objects": [
  {"name": "Root", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size_delta": [0.0, 0.0]},
   "children": [
    {"name": "Scroll", "rect": {"size_delta": [1000.0, 1000.0]},
     "components": [{"type": "ScrollView", "content": "/Root/Scroll/Page", "viewport": "/Root/Scroll", "horizontal": true}],
     "children": [{"name": "Page", "rect": {"anchor_min": [0.0, 1.0], "anchor_max": [0.0, 1.0], "pivot": [0.0, 1.0],
                                            "size_delta": [1000.0, 1500.0]},
                   "components": [{"type": "ImageView"}]}]}]}]})";

struct Box {
    Vec2 min, max;
};

Box world_box(const platform::SceneObject& o) {
    const platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(o);
    const Vec2 a = f.to_world.apply(f.min), b = f.to_world.apply(f.min + f.size);
    return {{std::fmin(a.x, b.x), std::fmin(a.y, b.y)}, {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}};
}

struct View {
    TestRuntime t;
    platform::SceneObject* scroll;
    platform::SceneObject* page;
    View() {
        t.load(kScene);
        scroll = &t.at("/Root/Scroll");
        page = &t.at("/Root/Scroll/Page");
    }
    // Scrolled by (x, y): the page moved left by x and up by y from its start.
    void scroll_to(float x, float y) {
        Box v = world_box(*scroll);
        page->rect()->set_world_position({v.min.x - x, v.max.y + y});
    }
    void zoom(float ratio) {
        ASSERT_EQ(zoom_page(page->get<platform::ImageView>(), scroll, page, ratio), nullptr);
    }
    // The page point under the middle of the view, in the page's unzoomed units (1000 wide).
    Vec2 under_middle() {
        Box v = world_box(*scroll), p = world_box(*page);
        const float unit = (p.max.x - p.min.x) / 1000.0f;
        return {((v.min.x + v.max.x) / 2 - p.min.x) / unit, (p.max.y - (v.min.y + v.max.y) / 2) / unit};
    }
};

}  // namespace

TEST(PageZoom, ThePagePointUnderTheMiddleOfTheViewStaysThereInAndOut) {
    struct Case {
        const char* name;
        Vec2 scrolled;
        float ratio;
    };
    const Case cases[] = {
        {"in, from the top-left corner", {0, 0}, 1.25f},
        {"in, from the middle of the page", {0, 250}, 1.25f},
        {"in twice, then out", {0, 200}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        v.scroll_to(c.scrolled.x, c.scrolled.y);
        const Vec2 before = v.under_middle();
        v.zoom(c.ratio);
        Vec2 now = v.under_middle();
        EXPECT_NEAR(now.x, before.x, 1.0f);
        EXPECT_NEAR(now.y, before.y, 1.0f);
        v.zoom(c.ratio);
        v.zoom(1.0f / c.ratio);
        now = v.under_middle();
        EXPECT_NEAR(now.x, before.x, 1.0f);
        EXPECT_NEAR(now.y, before.y, 1.0f);
        EXPECT_NEAR(world_box(*v.page).max.x - world_box(*v.page).min.x, 1000.0f * c.ratio, 0.5f);
    }
}

TEST(PageZoom, AtAnEdgeThePageStaysWithinTheView) {
    // Scrolled to the page's foot, a zoom out would lift its foot above the view's: it stays on it.
    View v;
    v.scroll_to(0, 500);
    v.zoom(0.8f);
    Box view = world_box(*v.scroll), page = world_box(*v.page);
    EXPECT_NEAR(page.min.y, view.min.y, 1.0f);
    EXPECT_NEAR(page.min.x, view.min.x, 1.0f);
    // Narrower than the view, the page shows from its top-left corner.
    v.zoom(0.5f);
    view = world_box(*v.scroll);
    page = world_box(*v.page);
    EXPECT_NEAR(page.min.x, view.min.x, 1.0f);
    EXPECT_NEAR(page.max.y, view.max.y, 1.0f);
    // Zoomed in from the right edge, the page still covers the view's right edge.
    View r;
    r.zoom(2.0f);
    r.scroll_to(1000, 0);
    r.zoom(0.8f);
    view = world_box(*r.scroll);
    page = world_box(*r.page);
    EXPECT_NEAR(page.max.x, view.max.x, 1.0f);
}
