/*
 * Turns the running test's index into a counter text and a bar fill. Refresh reads the PhotoTest
 * on Test, takes its index and its number of positions, and passes both to counter_text and
 * progress. These share shown_position, so the text and the bar cannot disagree.
 */
#include "screens/PracticeBar.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoTest.h"

namespace {

// The position on view, 1-based and kept within the test.
std::int32_t shown_position(std::int32_t i, std::int32_t positions) {
    // With 20 positions, index 2 shows as 3, -1 as 1, and 20, one past the end, stays at 20.
    // Callers rule out zero positions first, as the clamp would then give 1 or 0.
    return i < 0 ? 1 : (i >= positions ? positions : i + 1);
}

}  // namespace

std::string PracticeBar::counter_text(bool in_order, std::int32_t i, std::int32_t positions) {
    if (positions <= 0) return "";
    return std::string(in_order ? "Faqja " : "Pyetja ") + std::to_string(shown_position(i, positions)) + " / " +
           std::to_string(positions);
}

float PracticeBar::progress(std::int32_t i, std::int32_t positions) {
    if (positions <= 0) return 0.0f;
    return static_cast<float>(shown_position(i, positions)) / static_cast<float>(positions);
}

void PracticeBar::Refresh() {
    const PhotoTest* test = Test ? Test->get<PhotoTest>() : nullptr;
    if (!test) return;
    // The positions of the test as it runs: every page in order, or the slots of the draw.
    const auto positions = static_cast<std::int32_t>(test->isShqip ? test->pytjet.size() : test->test2.size());
    if (auto* counter = Counter ? Counter->get<platform::TextLabel>() : nullptr) {
        std::string text = counter_text(test->isShqip, test->i, positions);
        // Refresh runs each frame, so an unchanged text is not set again.
        if (counter->text != text) counter->set_text(std::move(text));
    }
    if (auto* bar = Progress ? Progress->get<platform::ImageView>() : nullptr) bar->set_fill(progress(test->i, positions));
}

void PracticeBar::describe(platform::Describe<PracticeBar>& d) {
    d.name("PracticeBar")
        .field<&PracticeBar::Test>("Test")
        .field<&PracticeBar::Counter>("Counter")
        .field<&PracticeBar::Progress>("Progress")
        .op<&PracticeBar::Refresh>("Refresh");
}
