/*
 * Plays the part of an ad service inside the app: it answers whether a placement is ready, hands
 * out content for it and builds the interstitial as ordinary scene objects. The state is an
 * initialised flag, which gates readiness and showing, and a mode that shapes the answers of
 * is_ready and content. A caller passes what content returned on to show, which checks it again,
 * asks the scene source for the live scene and adds the overlay there. The helpers at the top set
 * up the layout, fills and labels from which show builds it.
 */
#include "engine/LocalAds.h"

#include "engine/AdInterstitial.h"
#include "platform/Binding.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace engine {

using platform::Vec2;

namespace {

// The app's look: calm background, a white card, primary for the one control (docs/look.md).
constexpr unsigned kBackground = 0xF5F7FA, kCard = 0xFFFFFF, kBorder = 0xE2E8F0, kPrimary = 0x1E5BC6,
                   kPrimaryLight = 0xE8EFFB, kText = 0x1F2937, kSecondary = 0x6B7280, kOnPrimary = 0xFFFFFF;

// Anchored to the parent's edges with margins (left, right, bottom, top).
platform::LayoutRect& stretch(platform::SceneObject& o, float left = 0, float right = 0, float bottom = 0,
                              float top = 0) {
    // With the anchors on opposite corners, size_delta is what is taken off the parent's size, and
    // position moves the centre by half the difference of the margins. Margins of 200 at the
    // bottom and 232 at the top give a y position of -16 and a height 432 less than the parent's.
    auto& r = o.add<platform::LayoutRect>();
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.position = {(left - right) / 2, (bottom - top) / 2, 0};
    r.size_delta = {-(left + right), -(bottom + top)};
    return r;
}

// A strip across the parent's width, `height` high, its top `from_top` below the parent's top
// (or, with `from_bottom`, its bottom that far above the parent's bottom).
platform::LayoutRect& strip(platform::SceneObject& o, float inset, float height, float offset, bool from_bottom) {
    // Anchor and pivot share the same edge, so offset is the gap between that edge of the parent
    // and the same edge of the strip. It is negated at the top because y grows upwards.
    auto& r = o.add<platform::LayoutRect>();
    float edge = from_bottom ? 0.0f : 1.0f;
    r.anchor_min = {0, edge};
    r.anchor_max = {1, edge};
    r.pivot = {0.5f, edge};
    r.position = {0, from_bottom ? offset : -offset, 0};
    r.size_delta = {-2 * inset, height};
    return r;
}

platform::ImageView& fill(platform::SceneObject& o, unsigned colour, float radius = 0) {
    auto& v = o.add<platform::ImageView>();
    v.colour = platform::rgb(colour);
    v.corner_radius = radius;
    return v;
}

platform::TextLabel& label(platform::SceneObject& o, std::string text, float size, unsigned colour, bool bold,
                           bool wrap = false) {
    auto& t = o.add<platform::TextLabel>();
    t.text = std::move(text);
    t.font_size = size;
    t.colour = platform::rgb(colour);
    t.align = platform::TextAlign::Center;
    t.bold = bold;
    t.wrap = wrap;
    return t;
}

}  // namespace

const char* LocalAds::name(Mode m) {
    // There is no default case, so the fallback after the switch is reached only by a value
    // outside the enum.
    switch (m) {
        case Mode::Ready: return "ready";
        case Mode::NotReady: return "not-ready";
        case Mode::NoContent: return "no-content";
        case Mode::NotShowable: return "not-showable";
    }
    return "?";
}

std::optional<LocalAds::Mode> LocalAds::mode_named(std::string_view w) {
    // Compares against name(), so the spellings live in one place. A new mode has to be added to
    // this list too, or its word gives nullopt.
    for (Mode m : {Mode::Ready, Mode::NotReady, Mode::NoContent, Mode::NotShowable})
        if (w == name(m)) return m;
    return std::nullopt;
}

namespace {

// "the placement video is not ready"
std::string mode_text(LocalAds::Mode m) {
    std::string p = std::string("the placement ") + LocalAds::video_placement;
    switch (m) {
        case LocalAds::Mode::Ready: return p + " is ready with a showable ad";
        case LocalAds::Mode::NotReady: return p + " is not ready";
        case LocalAds::Mode::NoContent: return p + " is ready but gives no content";
        case LocalAds::Mode::NotShowable: return p + " is ready but its content is not a showable ad";
    }
    return p;
}

}  // namespace

void LocalAds::initialise(const std::string& game_id, bool test_mode) {
    // Only the first call counts; a later one changes nothing and logs nothing, even with another
    // game id.
    if (initialised_) return;
    initialised_ = true;
    log_.info("Ads: local service initialised (game " + game_id + (test_mode ? ", test mode" : "") +
              "); only test interstitials are shown");
    if (mode_ != Mode::Ready) log_.info("Ads: from now on " + mode_text(mode_));
}

void LocalAds::set_mode(Mode m) {
    // Setting the current mode again is silent, so the log holds real changes only.
    if (m == mode_) return;
    mode_ = m;
    if (initialised_) log_.info("Ads: from now on " + mode_text(mode_));
}

bool LocalAds::is_ready(const std::string& placement) const {
    // NoContent and NotShowable also count as ready: those two fail later, in content and in
    // is_showable_ad.
    return initialised_ && placement == video_placement && mode_ != Mode::NotReady;
}

std::shared_ptr<const platform::AdContent> LocalAds::content(const std::string& placement) const {
    // Null before initialisation, for another placement, and in the NotReady and NoContent modes,
    // so a caller has to test the result. In NotShowable mode the content exists but carries a
    // false showable_ad.
    if (!is_ready(placement) || mode_ == Mode::NoContent) return nullptr;
    return std::make_shared<const platform::AdContent>(platform::AdContent{placement, mode_ != Mode::NotShowable});
}

bool LocalAds::is_showable_ad(const platform::AdContent& c) const {
    return c.showable_ad && c.placement == video_placement;
}

void LocalAds::show(const platform::AdContent& c) {
    // Judges the content it is given, not the present mode: content fetched while Ready can still
    // be shown after set_mode has changed the answers.
    if (!initialised_ || !is_showable_ad(c)) {
        log_.warning("Ads: nothing to show for placement " + c.placement);
        return;
    }
    // The source may not have been set, and calling an empty std::function throws, hence the test
    // before the call.
    platform::Scene* scene = scene_ ? scene_() : nullptr;
    if (!scene) {
        log_.warning("Ads: no scene to show the interstitial in");
        return;
    }
    // The scene itself is asked, not a flag kept here, so a new interstitial can show as soon as
    // the previous one is gone from the scene.
    if (scene->find<AdInterstitial>()) {
        log_.warning("Ads: an interstitial is already showing");
        return;
    }

    // Last child of the root, so it is drawn over everything and takes every press; stretched
    // over the root so it follows a change of orientation. The card fills the screen inside
    // the screen margin, in either shape, as an interstitial does.
    platform::SceneObject& overlay = scene->create("AdInterstitial");
    // Opaque and as large as the root; the border and card that follow are its children, so they
    // all belong to one object.
    stretch(overlay);
    fill(overlay, kBackground);
    overlay.add<AdInterstitial>().placement = c.placement;

    constexpr float kMargin = 48, kPad = 40;
    // A hairline border: a slightly larger rounded rectangle behind the card.
    platform::SceneObject& border = scene->create("Border", &overlay);
    // Margins of 46 against the card's 48 leave a rim of 2 units on each side. The radius grows by
    // the same 2, from 32 to 34, so the rim keeps its width around the corners.
    stretch(border, kMargin - 2, kMargin - 2, kMargin - 2, kMargin - 2);
    fill(border, kBorder, 34);
    platform::SceneObject& card = scene->create("Card", &overlay);
    stretch(card, kMargin, kMargin, kMargin, kMargin);
    fill(card, kCard, 32);

    platform::SceneObject& title = scene->create("Title", &card);
    strip(title, kPad, 64, kPad, false);
    label(title, "Reklamë", 46, kText, true);

    platform::SceneObject& note = scene->create("Note", &card);
    // Starts 116 below the card's top: 40 of padding, the title's 64 and a gap of 12.
    strip(note, kPad, 96, kPad + 64 + 12, false);
    label(note, "Reklamë prove: shfaqet vetëm gjatë provave.", 34, kSecondary, false, true);

    // The media area fills what the fixed strips leave. Its top is 40 + 64 + 12 + 96 + 20 = 232,
    // just under the note, and its bottom margin 40 + 132 + 28 = 200, just above the button. A
    // change to a strip's height has to be carried into these sums.
    constexpr float kButtonH = 132, kMediaTop = kPad + 64 + 12 + 96 + 20;
    platform::SceneObject& media = scene->create("Media", &card);
    stretch(media, kPad, kPad, kPad + kButtonH + 28, kMediaTop);
    fill(media, kPrimaryLight, 28);
    platform::SceneObject& video = scene->create("Label", &media);
    stretch(video);
    label(video, "Video", 56, kPrimary, true);

    platform::SceneObject& close = scene->create("Close", &card);
    strip(close, kPad, kButtonH, kPad, true);
    fill(close, kPrimary, 28);
    // The binding names the component and its method as strings, so the compiler does not notice
    // if either is renamed. Its target is the overlay, which holds the AdInterstitial added above.
    close.add<platform::Control>().bindings.push_back(platform::Binding{&overlay, "AdInterstitial", "close", {}});
    platform::SceneObject& text = scene->create("Label", &close);
    stretch(text, 24, 24);
    label(text, "Mbyll", 44, kOnPrimary, true);

    // Reached only once the overlay is complete; the refusals above return before it, so they do
    // not count as shown.
    ++shown_;
    log_.info("Ads: showing a test interstitial (placement " + c.placement + ")");
}

}  // namespace engine
