/*
 * Collects the wrong answers of a quiz or drawn practice run and pages through them. Open copies
 * the list into mistakes_ and draws the first entry; Change moves `at` and draws again through
 * show, which ends in Refresh. Refresh also runs on every frame: it derives the list anew from
 * Screen, paints the controls and closes the panel once the new list differs from the copy. Paging
 * therefore works on the copy, and the screen is only read.
 */
#include "screens/MistakeReview.h"

#include <array>
#include <string>
#include <utility>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PageFit.h"
#include "screens/PhotoTest.h"
#include "screens/QuizManager.h"

namespace {

// The position is the answer's number, 0 for A to 3 for D, shared by the given answers, the rings
// and the caption.
constexpr std::array<const char*, 4> kLetters{"A", "B", "C", "D"};

// The position of an answer letter among "A" to "D", exactly, or -1 for any other text.
std::int32_t letter_index(const std::string& letter) {
    for (std::size_t k = 0; k < kLetters.size(); ++k)
        if (letter == kLetters[k]) return static_cast<std::int32_t>(k);
    return -1;
}

// Both answers of a Mistake pass this check before it is stored, which is what lets show index
// kLetters without checking again.
bool is_letter(std::int32_t k) { return k >= 0 && k < static_cast<std::int32_t>(kLetters.size()); }

std::vector<MistakeReview::Mistake> quiz_mistakes(const QuizManager& quiz) {
    std::vector<MistakeReview::Mistake> out;
    for (std::size_t k = 0; k < quiz.Questions.size(); ++k) {
        // A given 1 with the key "C" (2) makes a mistake; a key such as "c" has index -1 and the
        // question is passed over.
        const std::int32_t given = quiz.answer_at(k), right = letter_index(quiz.Questions[k].Answer);
        if (is_letter(given) && is_letter(right) && given != right) out.push_back({quiz.Questions[k].Image, given, right});
    }
    return out;
}

std::vector<MistakeReview::Mistake> practice_mistakes(const PhotoTest& test) {
    std::vector<MistakeReview::Mistake> out;
    for (std::size_t s = 0; s < test.test2.size(); ++s) {
        // Answers go by the step s, pages and key by the page drawn at that step: with test2[0] =
        // 7, given_at(0) is held against pergjigjet[7] and the image is pytjet[7].
        const std::int32_t given = test.given_at(s), page = test.test2[s];
        // In the drawn mode the key has an entry for every page, so the page indexes it.
        if (!is_letter(given) || page < 0 || static_cast<std::size_t>(page) >= test.pytjet.size()) continue;
        const auto p = static_cast<std::size_t>(page);
        // A key shorter than the page list gives -1 here, so a page past its end yields no mistake
        // instead of reading out of range.
        const std::int32_t right = p < test.pergjigjet.size() ? letter_index(test.pergjigjet[p]) : -1;
        if (is_letter(right) && given != right) out.push_back({test.pytjet[p], given, right});
    }
    return out;
}

}  // namespace

std::vector<MistakeReview::Mistake> MistakeReview::mistakes_of(const platform::SceneObject& screen) {
    // The quiz is looked for first, so an object carrying both components is reviewed as a quiz;
    // one with neither has no mistakes.
    if (const auto* quiz = screen.get<QuizManager>()) return quiz_mistakes(*quiz);
    if (const auto* test = screen.get<PhotoTest>()) return practice_mistakes(*test);
    return {};
}

void MistakeReview::Open() {
    if (!is_set(Screen, "Open", "Screen")) return;
    mistakes_ = mistakes_of(*Screen);
    // Nothing to page through: the opener is drawn disabled then, and a direct call does nothing.
    if (mistakes_.empty()) return;
    if (!is_set(Panel, "Open", "Panel")) return;
    at = 0;
    // The panel is activated before show, because the Refresh at the end of show leaves the paging
    // controls unpainted while the panel is inactive.
    Panel->set_active(true);
    (void)show("Open");
}

void MistakeReview::Close() {
    if (!is_set(Panel, "Close", "Panel")) return;
    // mistakes_ and `at` keep their values while closed; the next Open replaces the list, and
    // resets `at` when there is something to show.
    Panel->set_active(false);
    // No page of this run stays on the view for the next one to show first.
    if (Image) Image->image = {};
}

void MistakeReview::Change(bool next) {
    const auto count = static_cast<std::int32_t>(mistakes_.size());
    // With three mistakes, forward stops at 2 since 2 + 1 >= 3, and back stops at 0, so paging
    // does not wrap round.
    if (next ? at + 1 >= count : at <= 0) return;
    at += next ? 1 : -1;
    (void)show("Change");
}

bool MistakeReview::paint_ring(std::size_t k, platform::Colour c, const char* operation) {
    const std::string ring = "Rings[" + std::to_string(k) + "]";
    platform::SceneObject* o = k < Rings.size() ? Rings[k] : nullptr;
    if (!o) return not_set(operation, ring);
    // The ring's own image view wins over one among its children, and a ring with neither is
    // reported as not set.
    platform::ImageView* view = o->get<platform::ImageView>();
    if (!view) view = o->find_in_children<platform::ImageView>();
    if (!view) return not_set(operation, "the image view of " + ring);
    view->colour = c;
    // The letter is optional: a ring without a text label still counts as painted.
    if (auto* letter = o->find_in_children<platform::TextLabel>()) letter->colour = c;
    return true;
}

bool MistakeReview::show(const char* operation) {
    // Guards the index below, for an empty list as well as for a position outside it.
    if (at < 0 || static_cast<std::size_t>(at) >= mistakes_.size()) return false;
    const Mistake& m = mistakes_[static_cast<std::size_t>(at)];
    for (std::size_t k = 0; k < kLetters.size(); ++k) {
        const auto letter = static_cast<std::int32_t>(k);
        // Given and right differ in every stored mistake, so one ring is Wrong, one Right and two
        // Neutral: given 1 and right 2 colour A to D Neutral, Wrong, Right, Neutral.
        const platform::Colour c = letter == m.given ? Wrong : letter == m.right ? Right : Neutral;
        if (!paint_ring(k, c, operation)) return false;
    }
    if (!is_set(Caption, operation, "Caption")) return false;
    Caption->set_text(std::string("Përgjigjja jote: ") + kLetters[static_cast<std::size_t>(m.given)] +
                      " · Përgjigjja e saktë: " + kLetters[static_cast<std::size_t>(m.right)]);
    if (!is_set(Counter, operation, "Counter")) return false;
    Counter->set_text(std::to_string(at + 1) + " / " + std::to_string(mistakes_.size()));
    if (!is_set(Image, operation, "Image")) return false;
    Image->image = m.page;
    // A non-null result is passed on as the name of what is not set, and show then stops before
    // prefetching and refreshing.
    if (const char* fault = fit_to_width(Image, ScrollView, Content, pixels, m.page)) return not_set(operation, fault);
    // The neighbours decode while this one is read.
    if (platform::ImagePrefetch* ahead = services().prefetch) {
        const auto k = static_cast<std::size_t>(at);
        if (k + 1 < mistakes_.size()) ahead->prefetch(mistakes_[k + 1].page);
        if (k > 0) ahead->prefetch(mistakes_[k - 1].page);
    }
    // Brings the paging controls to the new position at once instead of on the next frame. It can
    // also close the panel, if the run changed since Open.
    Refresh();
    return true;
}

// Switches a control between its own colours and the disabled ones; image view, label and Control
// are each optional.
void MistakeReview::paint(platform::SceneObject* control, const Look& own, bool can_act) {
    if (!control) return;
    if (auto* fill = control->get<platform::ImageView>()) fill->colour = can_act ? own.fill : Disabled;
    if (auto* text = control->find_in_children<platform::TextLabel>()) text->colour = can_act ? own.text : DisabledText;
    if (auto* c = control->get<platform::Control>()) c->interactable = can_act;
}

void MistakeReview::Refresh() {
    // The controls' own colours must be read before the first paint below: once a control has been
    // drawn disabled, its views hold the disabled colours and the originals could not be restored.
    if (!taken_) {
        for (auto [control, look] : {std::pair{Opener, &opener_}, std::pair{Previous, &previous_}, std::pair{Next, &next_}}) {
            if (!control) continue;
            if (auto* fill = control->get<platform::ImageView>()) look->fill = fill->colour;
            if (auto* text = control->find_in_children<platform::TextLabel>()) look->text = text->colour;
        }
        taken_ = true;
    }
    if (!Screen) return;
    const std::vector<Mistake> now = mistakes_of(*Screen);
    // Painted before the panel check, so the opener follows the run while the review is closed
    // too.
    paint(Opener, opener_, !now.empty());
    if (!Panel || !Panel->active_self()) return;
    // The review belongs to the run it was opened on: once that run is gone (a new draw, a new
    // start), so is the review.
    if (now != mistakes_) {
        Close();
        return;
    }
    const auto count = static_cast<std::int32_t>(mistakes_.size());
    // With three mistakes and `at` 2, Previous can act and Next is disabled, matching the limits
    // in Change.
    paint(Previous, previous_, at > 0);
    paint(Next, next_, at + 1 < count);
}

void MistakeReview::describe(platform::Describe<MistakeReview>& d) {
    d.name("MistakeReview")
        .field<&MistakeReview::Screen>("Screen")
        .field<&MistakeReview::Panel>("Panel")
        .field<&MistakeReview::Opener>("Opener")
        .field<&MistakeReview::Image>("Image")
        .field<&MistakeReview::ScrollView>("ScrollView")
        .field<&MistakeReview::Content>("Content")
        .field<&MistakeReview::pixels>("pixels")
        .field<&MistakeReview::Rings>("Rings")
        .field<&MistakeReview::Neutral>("Neutral")
        .field<&MistakeReview::Right>("Right")
        .field<&MistakeReview::Wrong>("Wrong")
        .field<&MistakeReview::Caption>("Caption")
        .field<&MistakeReview::Counter>("Counter")
        .field<&MistakeReview::Previous>("Previous")
        .field<&MistakeReview::Next>("Next")
        .field<&MistakeReview::Disabled>("Disabled")
        .field<&MistakeReview::DisabledText>("DisabledText")
        .state<&MistakeReview::at>("at")
        .op<&MistakeReview::Open>("Open")
        .op<&MistakeReview::Close>("Close")
        .op<&MistakeReview::Change>("Change")
        .op<&MistakeReview::Refresh>("Refresh");
}
