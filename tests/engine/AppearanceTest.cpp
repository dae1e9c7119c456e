// Night reading and the larger text size on the software surface: what each changes on screen,
// and that off (or with no appearance at all) the frame is the one the scene's own colours give.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <SDL_ttf.h>

#include "engine/AppearanceState.h"
#include "engine/Renderer.h"
#include "platform/Scene.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// 216 x 384 pixels show the 1080 x 1920 root at a fifth of its size: world (x, y) up from the
// bottom-left lands at pixel (x / 5, 384 - y / 5).
const char* kScene = R"({"objects": [
  {"name": "Card", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                            "position": [100.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#FFFFFF"}]},
  {"name": "Page", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                            "position": [400.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "image": "page", "colour": "#FFFFFF"}]},
  {"name": "Ring", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                            "position": [700.0, 100.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "image": "page", "colour": "#1E5BC6"}]},
  {"name": "Dim", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                           "position": [100.0, 400.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#1F293780"}]},
  {"name": "Other", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                             "position": [400.0, 400.0, 0.0], "size_delta": [200.0, 200.0]},
   "components": [{"type": "ImageView", "colour": "#FF0000"}]},
  {"name": "Text", "rect": {"anchor_min": [0.0, 0.0], "anchor_max": [0.0, 0.0], "pivot": [0.0, 0.0],
                            "position": [100.0, 1300.0, 0.0], "size_delta": [900.0, 400.0]},
   "components": [{"type": "TextLabel", "text": "IIII", "font_size": 200.0, "colour": "#1F2937", "bold": true}]}
]})";

std::uint32_t rgba(unsigned hex) { return (hex << 8) | 0xFF; }
unsigned red(std::uint32_t px) { return px >> 24; }

// A 4 x 4 opaque page: white at the left, dark grey at the right.
std::shared_ptr<engine::Pixels> page() {
    auto p = std::make_shared<engine::Pixels>();
    p->width = p->height = 4;
    p->opaque = true;
    p->rgba.reset(new unsigned char[64]);
    for (int i = 0; i < 16; ++i) {
        const unsigned char v = (i % 4) < 2 ? 255 : 0x30;
        std::memset(p->rgba.get() + i * 4, v, 3);
        p->rgba[i * 4 + 3] = 255;
    }
    return p;
}

std::unique_ptr<engine::Renderer> renderer(TestRuntime& t, int w = 216, int h = 384) {
    std::string error;
    auto r = engine::Renderer::headless(w, h, {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
    EXPECT_NE(r, nullptr) << error;
    auto pixels = page();
    if (r) r->set_pixel_source({[pixels](const platform::Image&) { return pixels; }, nullptr});
    return r;
}

std::vector<unsigned char> frame(const engine::Renderer& r) {
    int pitch = 0;
    const auto* px = static_cast<const unsigned char*>(r.frame_pixels(pitch));
    std::vector<unsigned char> out;
    for (int y = 0; y < r.height(); ++y) out.insert(out.end(), px + y * pitch, px + y * pitch + r.width() * 4);
    return out;
}

// Whether some pixel of the box (x0, y0)-(x1, y1) is exactly `colour`.
bool shows(engine::Renderer& r, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (r.pixel(x, y) == colour) return true;
    return false;
}

}  // namespace

TEST(Appearance, NightReadingMapsTheInterfaceColoursAndDimsPagesAndOffPaintsTheSceneAsItIs) {
    TestRuntime t;
    write_file(t.builtins / "page.png", png_header(4, 4));
    auto& scene = t.load(kScene);
    auto plain = renderer(t);
    auto r = renderer(t);
    ASSERT_TRUE(plain && r);
    plain->draw(scene);
    const std::vector<unsigned char> own = frame(*plain);
    ASSERT_EQ(plain->pixel(5, 5), rgba(0xF5F7FA));
    ASSERT_EQ(plain->pixel(85, 384 - 40), rgba(0xFFFFFF));  // the page's white half
    ASSERT_TRUE(shows(*plain, 20, 44, 200, 124, rgba(0x1F2937)));

    engine::AppearanceState look;
    r->set_appearance(&look);
    r->draw(scene);
    EXPECT_EQ(frame(*r), own) << "both off: the scene's own colours";

    look.set_night_reading(true);
    r->draw(scene);
    EXPECT_EQ(r->pixel(5, 5), rgba(0x11151B));           // background
    EXPECT_EQ(r->pixel(40, 384 - 40), rgba(0x1B2129));   // the white card
    // The page is dimmed, never inverted: its white is darker than white and still far lighter
    // than its dark half, which is darker than before.
    const std::uint32_t light = r->pixel(85, 384 - 40), dark = r->pixel(115, 384 - 40);
    EXPECT_NEAR(static_cast<int>(red(light)), 209, 1);
    EXPECT_LT(red(dark), 0x30u);
    EXPECT_GT(red(light), red(dark) + 150);
    EXPECT_EQ(r->pixel(145, 384 - 40), rgba(0x7AA5F2));  // a shape tinted primary: the primary ink
    EXPECT_EQ(r->pixel(100, 384 - 100), rgba(0xFF0000));  // a colour of no table stays
    // The dim is black at the same alpha: half the background shows through.
    EXPECT_EQ(r->pixel(40, 384 - 100), rgba(0x080A0D));
    EXPECT_TRUE(shows(*r, 20, 44, 200, 124, rgba(0xE4E8EE)));  // the text in the night ink
    EXPECT_FALSE(shows(*r, 20, 44, 200, 124, rgba(0x1F2937)));

    // Off again, the frame is the scene's own once more, painted over the night one.
    look.set_night_reading(false);
    r->draw(scene);
    EXPECT_FALSE(r->last_painted().empty());
    EXPECT_EQ(frame(*r), own);
}

namespace {

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where dark text lies on the light background.
Ink ink(engine::Renderer& r) {
    Ink k;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (red(r.pixel(x, y)) < 0x80) k = {std::min(k.left, x), std::min(k.top, y), std::max(k.right, x), std::max(k.bottom, y)};
    return k;
}

// The width in pixels of two words and the space between them in the bold font at `px`,
// measured as a text label lays them out.
int text_width(const std::string& word, int px) {
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* f = TTF_OpenFont(PROVIM_FONT_BOLD, px);
    if (!f) return 0;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    int w = 0, space = 0, h = 0;
    TTF_SizeUTF8(f, word.c_str(), &w, &h);
    TTF_SizeUTF8(f, " ", &space, &h);
    TTF_CloseFont(f);
    return 2 * w + space;
}

std::string label_scene(float width, bool wrap) {
    return R"({"objects": [{"name": "Label", "rect": {"size_delta": [)" + std::to_string(width) +
           R"(, 400.0]}, "components": [{"type": "TextLabel", "text": "IIII IIII", "font_size": 200.0, "bold": true, "wrap": )" +
           (wrap ? "true" : "false") + "}]}]}";
}

}  // namespace

// Larger text grows a label where it has room, and keeps a label's own size where growing would
// wrap it onto more lines or push it past its box.
TEST(Appearance, LargerTextGrowsTheLabelsThatHaveRoomAndNoneOutOfItsBox) {
    // At a fifth of the root, the label's 200 is 40 pixels; the larger steps are 46, 44 and 42.
    const int own = text_width("IIII", 40), smallest_step = text_width("IIII", 42);
    ASSERT_GT(smallest_step, own);
    const float between = 5.0f * static_cast<float>(own + smallest_step) / 2;
    struct Case {
        const char* what;
        float width;
        bool wrap, grows;
    } cases[] = {
        {"a wide box", 1000, true, true},
        {"a box the own size just fits, wrapping", between, true, false},
        {"a box the own size just fits, one line", between, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        auto& scene = t.load(label_scene(c.width, c.wrap));
        auto r = renderer(t);
        ASSERT_TRUE(r);
        engine::AppearanceState look;
        r->set_appearance(&look);
        r->draw(scene);
        const Ink before = ink(*r);
        ASSERT_GT(before.width(), 0);
        look.set_large_text(true);
        r->draw(scene);
        const Ink after = ink(*r);
        if (c.grows) {
            const float ratio = static_cast<float>(after.width()) / static_cast<float>(before.width());
            EXPECT_GT(ratio, 1.1f);
            EXPECT_LT(ratio, 1.2f);
            EXPECT_GT(after.height(), before.height());
        } else {
            EXPECT_EQ(after.width(), before.width());
            EXPECT_EQ(after.height(), before.height());
        }
        EXPECT_EQ(scene.find<platform::TextLabel>()->font_size, 200.0f);
    }
}
