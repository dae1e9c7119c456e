/*
 * Runs a multiple-choice test over the pages of a paper, either page by page or over a random draw
 * of them. ButtonStart prepares a run: it draws the slots, resets score and panels, shows the page
 * and reads the key. Next and Previous move the position i; page_at turns it into a page, and j,
 * the index into the answer letters, follows from it. Answer compares a press with the letter at
 * j, colours the buttons and, in the drawn mode, keeps score and remembers the first press for
 * show_given. A missing scene field ends an operation early, leaving the steps already taken in
 * effect.
 */
#include "screens/PhotoTest.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PageFit.h"

namespace {

constexpr std::string_view kLetters[] = {"A", "B", "C", "D"};

// The position of the letter among "A" to "D", or -1 for anything else (an empty entry too).
int letter_index(const std::string& letter) {
    for (int k = 0; k < 4; ++k)
        if (letter == kLetters[k]) return k;
    return -1;
}

// The last character of a UTF-8 text, whole; empty for an empty text.
std::string last_character(std::string_view entry) {
    // Without this return the subtraction below would wrap round to a huge index.
    if (entry.empty()) return {};
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a two-byte last
    // letter is not cut in half: for the bytes 31 C3 8B it stops at C3 and returns C3 8B.
    std::size_t start = entry.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(entry[start]) & 0xC0) == 0x80) --start;
    return std::string(entry.substr(start));
}

bool contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The button's own image view wins; one among its children is taken only when it has none.
platform::ImageView* view_of(platform::SceneObject& button) {
    if (auto* own = button.get<platform::ImageView>()) return own;
    return button.find_in_children<platform::ImageView>();
}

}  // namespace

std::int32_t PhotoTest::positions() const {
    return static_cast<std::int32_t>(isShqip ? pytjet.size() : test2.size());
}

// In order, a position is its own page; in the drawn mode it goes through test2, so the result is
// -1 until a draw exists. The drawn value is checked against pytjet too, which lets callers index
// pytjet with any result that is not negative.
std::int32_t PhotoTest::page_at(std::int32_t p) const {
    const auto pages = static_cast<std::int32_t>(pytjet.size());
    if (isShqip) return p >= 0 && p < pages ? p : -1;
    if (p < 0 || static_cast<std::size_t>(p) >= test2.size()) return -1;
    const std::int32_t page = test2[static_cast<std::size_t>(p)];
    return page >= 0 && page < pages ? page : -1;
}

bool PhotoTest::asks_at(std::int32_t p) const {
    // In the drawn mode the page on view decides, not the slot it was drawn into.
    const std::int32_t page = isShqip ? p : page_at(p);
    // The test for -1 is needed: missingPoints lists page indexes, so "no page" would not be found
    // there and would pass for a question.
    return page >= 0 && !contains(missingPoints, page);
}

// With missingPoints {0, 2}, position 3 counts pages 1 and 3 and gives entry 1. A page without a
// question gives the entry of the question before it, or -1 if there is none.
std::int32_t PhotoTest::question_index(std::int32_t p) const {
    std::int32_t questions = 0;
    for (std::int32_t k = 0; k <= p; ++k)
        if (!contains(missingPoints, k)) ++questions;
    return questions - 1;
}

// Stops at the first missing button, so those before it have already been switched.
bool PhotoTest::show_buttons(const char* operation, bool shown) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (k >= buttons.size() || !buttons[k]) return not_set(operation, "buttons[" + std::to_string(k) + "]");
        buttons[k]->set_active(shown);
    }
    return true;
}

bool PhotoTest::colour_button(const char* operation, std::size_t x, platform::Colour c) {
    platform::ImageView* view = x < buttons.size() && buttons[x] ? view_of(*buttons[x]) : nullptr;
    if (!view) return not_set(operation, "the image view of buttons[" + std::to_string(x) + "]");
    view->colour = c;
    return true;
}

// Colours all four even while they are hidden, so a missing image view stops the caller on a page
// without a question as well.
bool PhotoTest::colour_buttons(const char* operation) {
    for (std::size_t k = 0; k < 4; ++k)
        if (!colour_button(operation, k, firstColor)) return false;
    return true;
}

bool PhotoTest::panel(const char* operation, std::size_t k, bool shown) {
    if (k >= RightAnss.size() || !RightAnss[k]) return not_set(operation, "RightAnss[" + std::to_string(k) + "]");
    RightAnss[k]->set_active(shown);
    return true;
}

void PhotoTest::draw_pages() {
    const auto pages = static_cast<std::int32_t>(pytjet.size());
    // The first and the last page are never drawn: a paper of 10 pages leaves 8, the indexes 1 to
    // 8. Two pages or fewer leave none.
    const std::int32_t drawable = std::max(pages - 2, 0);
    std::int32_t count = nrQues;
    if (count <= 0 || count > drawable) {
        log().warning("PhotoTest.ButtonStart: nrQues is " + std::to_string(nrQues) + " but the paper has " +
                      std::to_string(drawable) + " pages to draw; all of them are drawn");
        count = drawable;
    }
    // Cleared before the random service is looked up, so without that service the test has no
    // slots rather than those of an earlier draw.
    test2.clear();
    platform::Random* random = services().random;
    if (!is_set(random, "ButtonStart", "the random service")) return;
    std::unique_ptr<platform::RandomGenerator> generator = random->clock_seeded();
    // The pages not drawn yet, 1 to page count - 2: each slot takes one of them, uniformly, so
    // every slot is distinct without drawing again.
    std::vector<std::int32_t> left;
    for (std::int32_t p = 1; p <= drawable; ++p) left.push_back(p);
    for (std::int32_t slot = 0; slot < count; ++slot) {
        // The index goes straight into left, so this relies on the upper bound being exclusive.
        // count is at most drawable, so left still holds a page at every slot.
        const std::int32_t k = generator->range(0, static_cast<std::int32_t>(left.size()));
        test2.push_back(left[static_cast<std::size_t>(k)]);
        // Fills the gap with the last page instead of shifting the rest: taking index 1 from {1,
        // 2, 3, 4} draws 2 and leaves {1, 4, 3}.
        left[static_cast<std::size_t>(k)] = left.back();
        left.pop_back();
    }
}

void PhotoTest::ButtonStart() {
    // Without pages there is no test to start.
    if (pytjet.empty()) return;
    if (!is_set(EndScreen, "ButtonStart", "EndScreen")) return;
    EndScreen->set_active(false);
    if (!is_set(EndScreenShqip, "ButtonStart", "EndScreenShqip")) return;
    EndScreenShqip->set_active(false);
    rightAns = 0;
    if (isShqip) {
        nrQues = static_cast<std::int32_t>(pytjet.size());
        if (!panel("ButtonStart", 0, false) || !panel("ButtonStart", 1, true) || !panel("ButtonStart", 2, true))
            return;
    } else {
        draw_pages();
        // Has to follow the draw, as it needs one entry for each slot in test2.
        given_.assign(test2.size(), -1);
        for (std::size_t k = 0; k < 3; ++k)
            if (!panel("ButtonStart", k, false)) return;
    }
    // Asked only after the draw, because page_at reads test2 in the drawn mode.
    const bool asks = asks_at(i);
    // The drawn mode's value is provisional: show_page replaces it with the page index, unless
    // there is no page at i, and then it stays -1.
    j = isShqip ? question_index(i) : (asks ? 0 : -1);
    if (!show_buttons("ButtonStart", asks)) return;
    if (!colour_buttons("ButtonStart")) return;
    // SetPer appends, so a restart without this would leave the old letters in front of the new
    // ones.
    pergjigjet.clear();
    if (!show_page()) return;
    SetPer();
}

// Splits urdu at its commas, so "1A,2B,3C" gives A, B and C. Empty entries are kept so that the
// later letters hold their index.
void PhotoTest::SetPer() {
    std::string_view key = urdu;
    for (;;) {
        const std::size_t comma = key.find(',');
        // An empty entry gives an empty letter, which no button holds.
        pergjigjet.push_back(last_character(key.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        key.remove_prefix(comma + 1);
    }
}

void PhotoTest::SetImage() { (void)show_page(); }

bool PhotoTest::show_page() {
    const std::int32_t page = page_at(i);
    // No page at this position (no pages, or a draw not made yet): nothing changes.
    if (page < 0) return true;
    // The drawn mode looks up the key by page index, pages without a question included, whereas
    // the in-order mode counts question pages only; the two modes therefore need differently laid
    // out keys.
    if (!isShqip) j = page;
    if (!is_set(PytjaImage, "SetImage", "PytjaImage")) return false;
    currentSprite = pytjet[static_cast<std::size_t>(page)];
    PytjaImage->image = currentSprite;
    if (const char* fault = fit_paper_page(paper_page(*this))) return not_set("SetImageSize", fault);
    return true;
}

void PhotoTest::SetImageSize() {
    if (const char* fault = fit_paper_page(paper_page(*this))) not_set("SetImageSize", fault);
}

void PhotoTest::Next() {
    if (pytjet.empty()) return;
    if (!colour_buttons("Next")) return;
    // positions() is signed, so a draw of no slots compares i with -1 and goes straight to the end
    // screen.
    if (i < positions() - 1) {
        ++i;
        const bool asks = asks_at(i);
        if (!show_buttons("Next", asks)) return;
        if (isShqip) j = question_index(i);
        if (!show_page()) return;
        if (!colour_buttons("Next")) return;
        // Clears what the previous slot showed; show_given then puts both panels back if the new
        // slot was already answered.
        if (!isShqip && (!panel("Next", 0, false) || !panel("Next", 1, false))) return;
        (void)show_given("Next");
        return;
    }
    end_screen();
}

void PhotoTest::end_screen() {
    // `i` stays at the last position, so a further Next shows the end screen again.
    if (isShqip) {
        if (!is_set(EndScreenShqip, "Next", "EndScreenShqip")) return;
        EndScreenShqip->set_active(true);
    } else {
        if (!is_set(EndScreen, "Next", "EndScreen")) return;
        EndScreen->set_active(true);
        // The score is over the slots drawn; a test of none scores an empty gauge.
        const std::int32_t asked = positions();
        if (!is_set(EndImage, "Next", "EndImage")) return;
        // The casts keep the fraction: 7 right of 10 fills 0.7, where integer division would give
        // 0.
        EndImage->set_fill(asked > 0 ? static_cast<float>(rightAns) / static_cast<float>(asked) : 0.0f);
        if (!is_set(EndText, "Next", "EndText")) return;
        EndText->set_text(std::to_string(rightAns) + "<sub>/" + std::to_string(asked));
    }
    if (!is_set(PytjaImage, "Next", "PytjaImage")) return;
    PytjaImage->object().set_active(false);
}

void PhotoTest::Previous() {
    if (pytjet.empty()) return;
    // Resets the colours before show_given paints the remembered press, even at position 0, where
    // the same page is shown again.
    if (!colour_buttons("Previous")) return;
    if (i >= 1) {
        --i;
        if (!show_buttons("Previous", asks_at(i))) return;
        if (isShqip) j = question_index(i);
    }
    if (!show_page()) return;
    (void)show_given("Previous");
}

// Reads j for the right letter, so it must run after show_page has set it, and after the colour
// reset, which would wipe its colours.
bool PhotoTest::show_given(const char* operation) {
    if (isShqip || i < 0 || static_cast<std::size_t>(i) >= given_.size()) return true;
    const std::int32_t pressed = given_[static_cast<std::size_t>(i)];
    if (pressed < 0) return panel(operation, 0, false);
    const int a = j >= 0 && static_cast<std::size_t>(j) < pergjigjet.size()
                      ? letter_index(pergjigjet[static_cast<std::size_t>(j)])
                      : -1;
    // With key letter C and a first press on A, button 0 turns Wrong here and button 2 turns Right
    // on the next line.
    if (!colour_button(operation, static_cast<std::size_t>(pressed), a == pressed ? Right : Wrong)) return false;
    if (a >= 0 && a != pressed && !colour_button(operation, static_cast<std::size_t>(a), Right)) return false;
    return panel(operation, 0, true) && panel(operation, 1, true);
}

void PhotoTest::Answer(std::int32_t x) {
    if (x < 0 || x > 3) return log().warning("PhotoTest.Answer: " + std::to_string(x) + " is not a button from 0 to 3");
    const auto pressed = static_cast<std::size_t>(x);
    // -2 means the key has no entry at j, -1 that the entry is not a letter from A to D. Neither
    // is recorded in given_, so such a slot still counts as unanswered.
    const int a = j >= 0 && static_cast<std::size_t>(j) < pergjigjet.size()
                      ? letter_index(pergjigjet[static_cast<std::size_t>(j)])
                      : -2;
    // The first press at a slot is the one shown when the student comes back to it.
    if (!isShqip && a >= 0 && i >= 0 && static_cast<std::size_t>(i) < given_.size() &&
        given_[static_cast<std::size_t>(i)] < 0)
        given_[static_cast<std::size_t>(i)] = x;
    if (a == -2) {
        log().warning("PhotoTest.Answer: the question on view has no entry in the answer key");
    } else if (a < 0) {
        log().warning("PhotoTest.Answer: the answer key entry of the question on view is not one of the letters A to D");
    } else if (static_cast<std::size_t>(a) == pressed) {
        if (!colour_button("Answer", pressed, Right)) return;
        // Only the drawn mode scores and shows the panels; in order, a press just colours its
        // button.
        if (!isShqip) {
            ++rightAns;
            if (!panel("Answer", 0, true) || !panel("Answer", 1, true)) return;
        }
    } else {
        if (!colour_button("Answer", pressed, Wrong)) return;
        // The right letter is revealed only in the drawn mode; in order, a wrong press leaves it
        // unmarked.
        if (!isShqip) {
            if (!colour_button("Answer", static_cast<std::size_t>(a), Right)) return;
            if (!panel("Answer", 0, true) || !panel("Answer", 1, true)) return;
        }
    }
    log().info(std::to_string(rightAns));
}

void PhotoTest::ZoomIn() {
    if (const char* fault = zoom_paper_page(paper_page(*this), ZoomStep::In)) not_set("ZoomIn", fault);
}

void PhotoTest::ZoomOut() {
    if (const char* fault = zoom_paper_page(paper_page(*this), ZoomStep::Out)) not_set("ZoomOut", fault);
}

void PhotoTest::describe(platform::Describe<PhotoTest>& d) {
    // given_ is not registered here; other code reads it through given_at.
    d.name("PhotoTest")
        .field<&PhotoTest::PytjaImage>("PytjaImage")
        .field<&PhotoTest::Content>("Content")
        .field<&PhotoTest::pytjet>("pytjet")
        .field<&PhotoTest::target>("target")
        .field<&PhotoTest::ScrollView>("ScrollView")
        .state<&PhotoTest::i>("i")
        .state<&PhotoTest::currentSprite>("currentSprite")
        .state<&PhotoTest::ratio>("ratio")
        .field<&PhotoTest::currentParent>("currentParent")
        .field<&PhotoTest::missingPoints>("missingPoints")
        .state<&PhotoTest::pergjigjet>("pergjigjet")
        .field<&PhotoTest::urdu>("urdu")
        .field<&PhotoTest::buttons>("buttons")
        .field<&PhotoTest::Right>("Right")
        .field<&PhotoTest::Wrong>("Wrong")
        .field<&PhotoTest::firstColor>("firstColor")
        .state<&PhotoTest::j>("j")
        .state<&PhotoTest::ZoomedIN>("ZoomedIN")
        .state<&PhotoTest::ZoomedOUT>("ZoomedOUT")
        .field<&PhotoTest::nrQues>("nrQues")
        .state<&PhotoTest::test2>("test2")
        .field<&PhotoTest::isShqip>("isShqip")
        .state<&PhotoTest::rightAns>("rightAns")
        .field<&PhotoTest::RightAnss>("RightAnss")
        .field<&PhotoTest::EndScreen>("EndScreen")
        .field<&PhotoTest::EndImage>("EndImage")
        .field<&PhotoTest::EndText>("EndText")
        .field<&PhotoTest::EndScreenShqip>("EndScreenShqip")
        .op<&PhotoTest::ButtonStart>("ButtonStart")
        .op<&PhotoTest::Next>("Next")
        .op<&PhotoTest::Previous>("Previous")
        .op<&PhotoTest::Answer>("Answer")
        .op<&PhotoTest::ZoomIn>("ZoomIn")
        .op<&PhotoTest::ZoomOut>("ZoomOut")
        .op<&PhotoTest::SetImage>("SetImage")
        .op<&PhotoTest::SetImageSize>("SetImageSize")
        .op<&PhotoTest::SetPer>("SetPer");
}
