// The local ad service: the "video" placement is ready once initialised, showing puts a test
// interstitial over the scene, its close control takes it away, and it reports what it is told to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/AdInterstitial.h"
#include "engine/LocalAds.h"
#include "engine/Renderer.h"
#include "engine/ScriptRunner.h"
#include "platform/Ads.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;

namespace {

// Asks for an ad the way the app's ad pacing does: ready, content, showable, show.
class AdAsker : public platform::Component {
public:
    // Described as a field so that a scene can set it; the scenes in these tests leave it out, so
    // "video" holds.
    std::string placement = "video";

    // Runs from a press through the Control's binding, or by a direct call. Each failed check ends
    // it without a word, so the tests learn what happened from shown_count() and the log.
    void Ask() {
        platform::Ads& ads = *services().ads;
        if (!ads.is_ready(placement)) return;
        // Being ready does not promise content: in NoContent mode is_ready() is true and this
        // pointer is null, so it is tested before it is dereferenced.
        auto content = ads.content(placement);
        if (content && ads.is_showable_ad(*content)) ads.show(*content);
    }

    // The names given here are the strings the scene JSON uses for "type" and "op", so a change
    // here needs the same change in kScene.
    static void describe(platform::Describe<AdAsker>& d) {
        d.name("AdAsker").field<&AdAsker::placement>("placement").op<&AdAsker::Ask>("Ask");
    }
};

// Menu is the only object under the root. A shown interstitial therefore becomes the root's second
// child, and closing it brings the child count back to 1.
const char* kScene = R"({"objects": [
  {"name": "Menu", "rect": {}, "components": [{"type": "AdAsker"}], "children": [
    {"name": "Ask", "components": [{"type": "Control", "bindings": [
      {"target": "/Menu", "type": "AdAsker", "op": "Ask"}]}]}
  ]}
]})";

}  // namespace

TEST(LocalAds, OnlyTheVideoPlacementIsReadyAndOnlyAfterInitialise) {
    TestRuntime t;
    platform::Ads& ads = *t.runtime.services().ads;
    EXPECT_FALSE(ads.is_ready("video"));
    EXPECT_EQ(ads.content("video"), nullptr);

    ads.initialise("5123456", true);
    EXPECT_TRUE(ads.is_ready("video"));
    EXPECT_FALSE(ads.is_ready("rewardedVideo"));
    EXPECT_EQ(ads.content("rewardedVideo"), nullptr);
    auto c = ads.content("video");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(ads.is_showable_ad(*c));
    // A showable ad needs both parts: this one has the right placement but a false flag, the next
    // a true flag but another placement.
    EXPECT_FALSE(ads.is_showable_ad(platform::AdContent{"video", false}));
    EXPECT_FALSE(ads.is_showable_ad(platform::AdContent{"banner", true}));

    // Without a scene nothing is shown, and nothing breaks.
    ads.show(*c);
    // No scene was loaded in this test, so the refused show is not counted and leaves a warning as
    // the newest log line.
    EXPECT_EQ(t.runtime.local_ads().shown_count(), 0);
    EXPECT_EQ(t.log_lines().back(), "W: Ads: no scene to show the interstitial in");
}

// Each row starts a runtime in one mode, walks the same steps as AdAsker::Ask by hand, then
// switches the service back to Ready.
TEST(LocalAds, EachModeAnswersAsANetworkServiceWithNothingToGive) {
    using Mode = engine::LocalAds::Mode;
    struct Case {
        Mode mode;
        bool ready, content, showable;
        const char* told;  // the line initialise adds; "" for none
    };
    const Case cases[] = {
        {Mode::Ready, true, true, true, ""},
        {Mode::NotReady, false, false, false, "I: Ads: from now on the placement video is not ready"},
        {Mode::NoContent, true, false, false, "I: Ads: from now on the placement video is ready but gives no content"},
        {Mode::NotShowable, true, true, false,
         "I: Ads: from now on the placement video is ready but its content is not a showable ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::LocalAds::name(c.mode));
        // name() and mode_named() must undo each other, since the script command `ads` takes and
        // prints modes by these names.
        EXPECT_EQ(engine::LocalAds::mode_named(engine::LocalAds::name(c.mode)), c.mode);
        // The mode goes in through the options, before the runtime exists, so initialise() already
        // runs under it.
        TestRuntime t([&](engine::RuntimeOptions& o) { o.ads = c.mode; });
        t.runtime.registry().add<AdAsker>();
        // With a scene loaded, a refused show() below can only come from the mode and not from the
        // lack of a scene.
        t.load(kScene);
        platform::Ads& ads = *t.runtime.services().ads;
        ads.initialise("4101766", true);
        // An empty told has '\0' as its first character, so the Ready row expects the general
        // line. In the other modes the line about the mode comes last.
        EXPECT_EQ(t.log_lines().back(), *c.told ? c.told
                                                 : "I: Ads: local service initialised (game 4101766, test mode); only "
                                                   "test interstitials are shown");
        EXPECT_EQ(ads.is_ready("video"), c.ready);
        auto content = ads.content("video");
        EXPECT_EQ(content != nullptr, c.content);
        // The && keeps a null content from being dereferenced; NoContent then gives false, as its
        // row expects.
        EXPECT_EQ(content && ads.is_showable_ad(*content), c.showable);
        // Called without asking is_showable_ad() first, so in the NotShowable row the service
        // itself has to refuse and the count stays 0.
        if (content) ads.show(*content);  // refused unless showable
        EXPECT_EQ(t.runtime.local_ads().shown_count(), c.showable ? 1 : 0);

        // Told ready again, the placement gives a showable ad.
        t.runtime.local_ads().set_mode(Mode::Ready);
        // The new mode counts at once, with no second initialise(). In the first row an
        // interstitial was shown and never closed, and content is still given.
        ASSERT_NE(ads.content("video"), nullptr);
        EXPECT_TRUE(ads.is_showable_ad(*ads.content("video")));
    }
    EXPECT_EQ(engine::LocalAds::mode_named("sometimes"), std::nullopt);
}

TEST(LocalAds, TheInterstitialCoversTheSceneUntilItsCloseControlIsPressed) {
    TestRuntime t;
    t.runtime.registry().add<AdAsker>();
    t.load(kScene);
    t.runtime.services().ads->initialise("5123456", true);

    // Each press goes through the Control's binding to AdAsker::Ask. Presses print nothing, so the
    // output starts with the "1" that answers `active`.
    Outcome r = t.play(
                     "press /Menu/Ask\n"
                     "press /Menu/Ask\n"  // one at a time
                     "active /AdInterstitial\n"
                     "dump /AdInterstitial AdInterstitial\n"
                     "dump /AdInterstitial/Card/Title TextLabel\n"
                     "dump /AdInterstitial/Card/Close/Label TextLabel\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "1\n"
              "{\"path\":\"/AdInterstitial\",\"name\":\"AdInterstitial\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"AdInterstitial\",\"fields\":{\"placement\":\"video\"}}\n"
              "{\"path\":\"/AdInterstitial/Card/Title\",\"name\":\"Title\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"TextLabel\",\"fields\":{\"text\":\"Reklamë\",\"font_size\":46.0,\"colour\":\"#1F2937\","
              "\"align\":\"center\",\"valign\":\"middle\",\"wrap\":false,\"bold\":true}}\n"
              "{\"path\":\"/AdInterstitial/Card/Close/Label\",\"name\":\"Label\",\"active\":true,\"active_in_tree\":true,"
              "\"type\":\"TextLabel\",\"fields\":{\"text\":\"Mbyll\",\"font_size\":44.0,\"colour\":\"#FFFFFF\","
              "\"align\":\"center\",\"valign\":\"middle\",\"wrap\":false,\"bold\":true}}\n");

    // Drawn last, over the whole root, and still over it after the screen turns.
    platform::Scene& scene = t.runtime.scene();
    platform::SceneObject& root = scene.root();
    // Taken by position and not by name, which checks the order as well: Menu is child 0 and the
    // overlay must be child 1.
    platform::SceneObject* overlay = root.child(root.child_count() - 1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name(), "AdInterstitial");
    EXPECT_EQ(overlay->rect()->size(), (platform::Vec2{1080, 1920}));
    // The centre of a 1080 x 1920 root: 1080 / 2 = 540 and 1920 / 2 = 960.
    EXPECT_EQ(overlay->rect()->world_position(), (platform::Vec2{540, 960}));
    t.runtime.services().screen->set_orientation(platform::Orientation::LandscapeRight);
    // No frame is played after the turn, so the new size has to show as soon as the layout is
    // asked for it.
    EXPECT_EQ(overlay->rect()->size(), (platform::Vec2{1920, 1080}));

    int shows = 0;
    // Each comparison adds 0 or 1. Two presses were made, but just the first may log a show.
    for (const auto& line : t.log_lines()) shows += line == "I: Ads: showing a test interstitial (placement video)";
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(t.log_lines().back(), "W: Ads: an interstitial is already showing");

    // A frame is played between the press and the checks, so the overlay need not be gone within
    // the press itself.
    r = t.play("press /AdInterstitial/Card/Close\nframes 1\nactive /Menu\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(scene.find<engine::AdInterstitial>(), nullptr);
    EXPECT_EQ(root.child_count(), 1);
    EXPECT_EQ(t.log_lines().back(), "I: Ads: test interstitial closed (placement video)");
    r = t.play("active /AdInterstitial\n");
    // A missing object is an error for `active`, not a "0". Lines are counted afresh for each
    // play(), hence script:1.
    EXPECT_EQ(r.err, "script:1: no object at /AdInterstitial\n");

    // The next chance shows a fresh one.
    r = t.play("press /Menu/Ask\nactive /AdInterstitial/Card/Close\n");
    EXPECT_EQ(r.out, "1\n");
    // The count runs over the life of the service: two shows make 2, closing takes nothing off,
    // and the refused second press was not counted.
    EXPECT_EQ(t.runtime.local_ads().shown_count(), 2);
}

TEST(LocalAds, TheInterstitialDrawsInTheAppsLookInBothShapesAndTakesEveryPress) {
    TestRuntime t;
    t.runtime.registry().add<AdAsker>();
    // A red scene under a control that covers the screen: none of it may show or take a press.
    t.load(R"({"objects": [
      {"name": "Menu", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
       "components": [{"type": "ImageView", "colour": "#FF0000"}, {"type": "AdAsker"}, {"type": "Control"}]}
    ]})");
    t.runtime.services().ads->initialise("5123456", true);
    // Called directly because Menu's Control has no binding here. It must follow initialise(), or
    // Ask() would return at its first check.
    t.at("/Menu").get<AdAsker>()->Ask();
    // Kept for the hit tests in both orientations, so the same close control has to survive the
    // turn.
    const platform::Control* close = t.at("/AdInterstitial/Card/Close").get<platform::Control>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(t.at("/AdInterstitial/Card/Title").get<platform::TextLabel>()->text, "Reklamë");
    EXPECT_EQ(t.at("/AdInterstitial/Card/Close/Label").get<platform::TextLabel>()->text, "Mbyll");

    // Packs a 0xRRGGBB colour with full alpha in the low byte, the form pixel() returns: 0x1E5BC6
    // becomes 0x1E5BC6FF.
    auto rgba = [](unsigned hex) { return (hex << 8) | 0xFFu; };
    for (auto orientation : {platform::Orientation::Portrait, platform::Orientation::LandscapeLeft}) {
        t.runtime.services().screen->set_orientation(orientation);
        const platform::Screen& screen = *t.runtime.services().screen;
        SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
        std::string error;
        // Half the screen's size each way, 540 x 960 in portrait and 960 x 540 in landscape, so
        // scene positions must go through to_screen() before they name a pixel.
        auto r = engine::Renderer::headless(screen.width() / 2, screen.height() / 2,
                                            {PROVIM_FONT_REGULAR, PROVIM_FONT_BOLD}, t.runtime.log(), error);
        ASSERT_NE(r, nullptr) << error;
        r->draw(t.runtime.scene());
        // The screen pixel at a fraction of an object's rectangle.
        auto at = [&](const std::string& path, float fx, float fy) {
            // The fraction is taken in the object's own rectangle, then carried to the scene and
            // on to pixels. The scene's y grows upwards and the pixels' downwards: fy = 0 is the
            // bottom edge and has the larger pixel y.
            platform::LayoutRect::Frame f = platform::LayoutRect::frame_of(t.at(path));
            return r->to_screen(f.to_world.apply(f.min + f.size * platform::Vec2{fx, fy}));
        };
        auto colour = [&](platform::Vec2 p) { return r->pixel(static_cast<int>(p.x), static_cast<int>(p.y)); };

        // Calm background, a white card with a hairline border, the video area in primary light,
        // and the close button in primary with its label in white.
        EXPECT_EQ(colour({4, 4}), rgba(0xF5F7FA));
        EXPECT_EQ(colour(at("/AdInterstitial/Card", 0.02f, 0.5f)), rgba(0xFFFFFF));
        // The border is a hairline, so the sample lies just under its top edge: on a height of 800
        // pixels, 0.0005 of it is 0.4 of a pixel.
        EXPECT_EQ(colour(at("/AdInterstitial/Border", 0.5f, 0.9995f)), rgba(0xE2E8F0));
        EXPECT_EQ(colour(at("/AdInterstitial/Card/Media", 0.1f, 0.5f)), rgba(0xE8EFFB));
        // Near the left end of the button, clear of the centred label, whose white would spoil the
        // sample.
        EXPECT_EQ(colour(at("/AdInterstitial/Card/Close", 0.05f, 0.5f)), rgba(0x1E5BC6));
        int white_ink = 0;
        platform::Vec2 a = at("/AdInterstitial/Card/Close/Label", 0, 0), b = at("/AdInterstitial/Card/Close/Label", 1, 1);
        // Corner b is the top right and has the smaller y, so rows run from b.y to a.y; the other
        // way round the loop would be empty and count nothing.
        for (int y = static_cast<int>(b.y); y < static_cast<int>(a.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) white_ink += r->pixel(x, y) == rgba(0xFFFFFF);
        EXPECT_GT(white_ink, 50);

        // The card sits inside the screen with room to spare.
        platform::Vec2 lo = at("/AdInterstitial/Border", 0, 0), hi = at("/AdInterstitial/Border", 1, 1);
        // lo is the bottom left corner and hi the top right, so this line checks the left and top
        // margins and the next two the right and bottom ones.
        EXPECT_GT(std::min(lo.x, hi.y), 20.0f);
        EXPECT_LT(hi.x, r->width() - 20.0f);
        EXPECT_LT(lo.y, r->height() - 20.0f);

        // Menu's red image fills the screen, so a single pixel the overlay failed to cover would
        // be counted.
        int red = 0;
        for (int y = 0; y < r->height(); ++y)
            for (int x = 0; x < r->width(); ++x) red += r->pixel(x, y) == rgba(0xFF0000);
        EXPECT_EQ(red, 0);

        // Presses reach the close button and nothing under the overlay.
        EXPECT_EQ(r->control_at(t.runtime.scene(), at("/AdInterstitial/Card/Close", 0.5f, 0.5f)), close);
        // This point is on the background outside the card. Menu's Control lies under it, so null
        // means the overlay stopped the press.
        EXPECT_EQ(r->control_at(t.runtime.scene(), {4, 4}), nullptr);
        EXPECT_EQ(r->control_at(t.runtime.scene(), at("/AdInterstitial/Card/Media", 0.5f, 0.5f)), nullptr);

        std::string png = (t.builtins / "ad.png").string();
        // PROVIM_KEEP_SHOT is a path prefix. The width keeps the two shapes apart: "shot" gives
        // shot-540.png and shot-960.png.
        if (const char* keep = std::getenv("PROVIM_KEEP_SHOT")) png = std::string(keep) + "-" + std::to_string(r->width()) + ".png";
        ASSERT_TRUE(r->save_png(png, error)) << error;
    }
}
