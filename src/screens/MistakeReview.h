#pragma once
// The review of a finished run's mistakes: the questions of the quiz or the drawn practice test
// on `Screen` that were answered wrong, in the order they were asked, one at a time. Each shows
// its page fitted to the width of the view, the four answer rings with the student's answer in
// the wrong colour and the right one in the right colour, the two letters in words and a counter.
// It reads the screen and changes nothing there: no score, no answer, no page.
//
// Each frame it paints the control that opens it, disabled while the run has no mistake, and,
// while it is open, its paging controls, disabled at either end.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace platform {
class ImageView;
class TextLabel;
}  // namespace platform

class MistakeReview : public platform::Component {
public:
    // The object carrying the quiz screen or the practice test whose run is reviewed.
    platform::SceneObject* Screen = nullptr;
    // The review's overlay: shown by Open, hidden by Close.
    platform::SceneObject* Panel = nullptr;
    // The control that opens the review (optional): its image view is its fill, the first text
    // label among it its label.
    platform::SceneObject* Opener = nullptr;
    // The page, fitted to the scroll view's width less `pixels`; Content is the scroll content.
    platform::ImageView* Image = nullptr;
    platform::SceneObject* ScrollView = nullptr;
    platform::SceneObject* Content = nullptr;
    std::int32_t pixels = 10;
    // The rings for A to D, each an image view with a text label among it, both coloured.
    std::vector<platform::SceneObject*> Rings;
    platform::Colour Neutral;
    platform::Colour Right;
    platform::Colour Wrong;
    // "Përgjigjja jote: B · Përgjigjja e saktë: C" and "1 / 3".
    platform::TextLabel* Caption = nullptr;
    platform::TextLabel* Counter = nullptr;
    // The paging controls (optional), drawn like the screens' own at their ends.
    platform::SceneObject* Previous = nullptr;
    platform::SceneObject* Next = nullptr;
    platform::Colour Disabled;
    platform::Colour DisabledText;
    // The mistake on show, counted from 0.
    std::int32_t at = 0;

    // Takes the mistakes of the run on `Screen` and shows the first; with none it stays closed.
    void Open();
    void Close();
    // One mistake forward (true) or back (false); nothing beyond the first or the last.
    void Change(bool next);
    // Paints the opener and the paging controls now.
    void Refresh();
    void frame() override { Refresh(); }

    struct Mistake {
        platform::Image page;
        std::int32_t given = -1;  // the student's answer, 0 to 3 for A to D
        std::int32_t right = -1;  // the answer key's
        friend bool operator==(const Mistake&, const Mistake&) = default;
    };
    // The questions answered wrong in the run on `screen`, in the order asked: a quiz's, or a
    // practice test's in the drawn mode (the in-order mode keeps no answers). A question left
    // unanswered, a page without one and a question whose key is no letter are no mistakes.
    static std::vector<Mistake> mistakes_of(const platform::SceneObject& screen);
    // The mistakes the review took when it was opened.
    const std::vector<Mistake>& mistakes() const { return mistakes_; }

    static void describe(platform::Describe<MistakeReview>& d);

private:
    bool show(const char* operation);
    bool paint_ring(std::size_t k, platform::Colour c, const char* operation);
    struct Look {
        platform::Colour fill, text;
    };
    void paint(platform::SceneObject* control, const Look& own, bool can_act);

    std::vector<Mistake> mistakes_;
    // Each control's own look, taken from the scene the first time it is painted.
    Look opener_{}, previous_{}, next_{};
    bool taken_ = false;
};
