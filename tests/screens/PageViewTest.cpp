// The full-screen page view: the page of its screen at the view's width and the page's own
// aspect, the scroll content back at its start, and the faults that stop it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Scene.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "screens/PinchZoom.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Vec2;

namespace {

// A screen's page (a built-in image) and a hidden full-screen view 1080 wide, its image in a
// scroll view whose content was left scrolled down.
std::string scene(const std::string& page, const std::string& page_view_fields) {
    return R"({"objects": [
  {"name": "Page", "rect": {}, "components": [{"type": "ImageView")" + (page.empty() ? "" : R"(, "image": ")" + page + R"(")") + R"(}]},
  {"name": "View", "active": false, "rect": {"size_delta": [1080.0, 1920.0]}, "children": [
    {"name": "Scroll", "rect": {"size_delta": [1080.0, 1920.0]},
     "components": [{"type": "ScrollView", "content": "/View/Scroll/Content", "viewport": "/View/Scroll"}],
     "children": [{"name": "Content", "rect": {"pivot": [0.0, 1.0], "position": [0.0, 900.0, 0.0], "size_delta": [1080.0, 4000.0]},
                   "children": [{"name": "Image", "rect": {"size_delta": [10.0, 10.0]}, "components": [{"type": "ImageView"}]}]}]},
    {"name": "Zoom", "components": [{"type": "PinchZoom", "targetSize": 1.5, "Image": "/View/Scroll/Content/Image",
                                     "ScorllView": "/View/Scroll"}]}]},
  {"name": "Opener", "components": [{"type": "PageView")" + page_view_fields + R"(}]}
]})";
}

const std::string kAll = R"(, "Source": "/Page", "Image": "/View/Scroll/Content/Image", "View": "/View",
                           "Content": "/View/Scroll/Content")";

struct World {
    TestRuntime t;
    explicit World(const std::string& page, const std::string& fields = kAll) {
        write_file(t.builtins / "page.png", png_header(1000, 1500));
        t.load(scene(page, fields));
    }
    bool play(const std::string& script) { return t.play(script).code == 0; }
    std::vector<std::string> warnings() {
        return t.warnings();
    }
};

}  // namespace

TEST(PageView, OpenShowsThePageAtTheViewsWidthWithItsAspectAndScrollsBackToTheStart) {
    World w("page");
    ASSERT_TRUE(w.play("call /Opener PageView.Open\n"));
    EXPECT_TRUE(w.t.at("/View").active_self());
    auto& image = w.t.at("/View/Scroll/Content/Image");
    EXPECT_EQ(image.get<platform::ImageView>()->image.name(), "page");
    EXPECT_EQ(image.rect()->size(), (Vec2{1080, 1620}));
    // The pinch left from an earlier page is undone: a frame keeps the page at the view's width.
    EXPECT_EQ(w.t.at("/View/Zoom").get<PinchZoom>()->targetSize, 0.0f);
    // The content, left scrolled down, is back at its start: its top at the viewport's top.
    ASSERT_TRUE(w.play("frames 1\n"));
    auto top = [&](const std::string& path) {
        const auto* r = w.t.at(path).rect();
        return r->world_position().y + (1.0f - r->pivot.y) * r->height();
    };
    EXPECT_FLOAT_EQ(top("/View/Scroll/Content"), top("/View/Scroll"));
    EXPECT_EQ(image.rect()->size(), (Vec2{1080, 1620}));
    ASSERT_TRUE(w.play("call /Opener PageView.Close\n"));
    EXPECT_FALSE(w.t.at("/View").active_self());
    EXPECT_TRUE(w.warnings().empty());
}

TEST(PageView, FaultsStopTheOpeningWithTheirLine) {
    struct Case {
        const char* what;
        std::string page, fields, warning;
    } cases[] = {
        {"no page on the screen", "", kAll, "W: PageView.Open: the screen shows no page"},
        {"no source", "page", R"(, "Image": "/View/Scroll/Content/Image", "View": "/View")",
         "W: PageView.Open: Source is not set"},
        {"no view", "page", R"(, "Source": "/Page", "Image": "/View/Scroll/Content/Image")",
         "W: PageView.Open: View is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w(c.page, c.fields);
        ASSERT_TRUE(w.play("call /Opener PageView.Open\n"));
        EXPECT_EQ(w.warnings(), std::vector<std::string>{c.warning});
        EXPECT_FALSE(w.t.at("/View").active_self());
    }
}
