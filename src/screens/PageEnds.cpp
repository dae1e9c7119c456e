#include "screens/PageEnds.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/QuizManager.h"

namespace {

platform::TextLabel* label_of(platform::SceneObject* button) {
    return button ? button->find_in_children<platform::TextLabel>() : nullptr;
}

// The lesson viewer and the quiz step one page at a time and stop at either end.
PageEnds::Ends stepping(std::int32_t i, std::size_t count) {
    const auto pages = static_cast<std::int32_t>(count);
    return {i > 0 && pages > 0, i + 1 < pages};
}

PageEnds::Ends practice_ends(const PhotoTest& t) {
    // Without pages neither step does anything.
    if (t.pytjet.empty()) return {false, false};
    const auto positions = static_cast<std::int32_t>(t.isShqip ? t.pytjet.size() : t.test2.size());
    // Past the last position a step shows the end screen, which does nothing more once it shows.
    const platform::SceneObject* end = t.isShqip ? t.EndScreenShqip : t.EndScreen;
    const bool ended = !end || end->active_self();
    return {t.i >= 1, t.i < positions - 1 || !ended};
}

PageEnds::Ends paper_ends(const PhotoPytjet& p) {
    // On the last page a step would only hide the page, and nothing but a new start shows it
    // again: the paper ends there, so its next control does.
    return {p.i >= 1, p.i < static_cast<std::int64_t>(p.pytjet.size()) - 1};
}

}  // namespace

std::optional<PageEnds::Ends> PageEnds::ends_of(const platform::SceneObject& viewer) {
    if (const auto* lesson = viewer.get<PhotoManager>()) return stepping(lesson->i, lesson->Images.size());
    if (const auto* quiz = viewer.get<QuizManager>()) return stepping(quiz->i, quiz->Questions.size());
    if (const auto* practice = viewer.get<PhotoTest>()) return practice_ends(*practice);
    if (const auto* paper = viewer.get<PhotoPytjet>()) return paper_ends(*paper);
    return std::nullopt;
}

void PageEnds::paint(platform::SceneObject* button, const Look& own, bool can_act) {
    if (!button) return;
    if (auto* fill = button->get<platform::ImageView>()) fill->colour = can_act ? own.fill : Disabled;
    if (auto* text = label_of(button)) text->colour = can_act ? own.text : DisabledText;
    if (auto* c = button->get<platform::Control>()) c->interactable = can_act;
}

void PageEnds::Refresh() {
    if (!taken_) {
        for (auto [button, look] : {std::pair{Previous, &previous_}, std::pair{Next, &next_}}) {
            if (!button) continue;
            if (auto* fill = button->get<platform::ImageView>()) look->fill = fill->colour;
            if (auto* text = label_of(button)) look->text = text->colour;
        }
        taken_ = true;
    }
    if (!Viewer) return;
    const std::optional<Ends> ends = ends_of(*Viewer);
    if (!ends) return;
    paint(Previous, previous_, ends->previous);
    paint(Next, next_, ends->next);
}

void PageEnds::describe(platform::Describe<PageEnds>& d) {
    d.name("PageEnds")
        .field<&PageEnds::Viewer>("Viewer")
        .field<&PageEnds::Previous>("Previous")
        .field<&PageEnds::Next>("Next")
        .field<&PageEnds::Disabled>("Disabled")
        .field<&PageEnds::DisabledText>("DisabledText")
        .op<&PageEnds::Refresh>("Refresh");
}
