#include "screens/PhotoPytjet.h"

#include <string>

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "screens/HelpNumber.h"
#include "screens/PageFit.h"

platform::Image PhotoPytjet::solution_page() {
    counter = count_points_up_to(missingPoints, static_cast<std::int64_t>(math) + i);
    const std::string name = page_number_name(math, i, counter);
    // The first page of that exact name, in list order: "07" is never the page of 7.
    for (const platform::Image& s : zgjidhjet)
        if (s && s.name() == name) return s;
    return {};
}

void PhotoPytjet::ButtonStart() {
    if (!is_set(PytjaImage, "ButtonStart", "PytjaImage")) return;
    PytjaImage->object().set_active(true);
    SetImage();
}

void PhotoPytjet::SetImage() {
    // No page to show (a cleared viewer, or an index no page has): nothing changes.
    if (i < 0 || static_cast<std::size_t>(i) >= pytjet.size()) return;
    if (!is_set(ex, "SetImage", "ex")) return;
    ex->set_active(false);
    if (!is_set(PytjaImage, "SetImage", "PytjaImage")) return;
    currentSprite = pytjet[static_cast<std::size_t>(i)];
    PytjaImage->image = currentSprite;
    if (!is_set(help, "SetImage", "help")) return;
    help->set_active(false);
    // The solution lookup is guarded: a page without a solution simply has no solution control.
    platform::Image solution = solution_page();
    if (solution) help->set_active(true);
    prefetch_around(solution);
    SetImageSize();
}

void PhotoPytjet::prefetch_around(const platform::Image& solution) const {
    platform::ImagePrefetch* ahead = services().prefetch;
    if (!ahead) return;
    // The next page and this page's solution decode on a worker while this page is read.
    if (static_cast<std::size_t>(i) + 1 < pytjet.size()) ahead->prefetch(pytjet[static_cast<std::size_t>(i) + 1]);
    if (solution) ahead->prefetch(solution);
    if (i > 0) ahead->prefetch(pytjet[static_cast<std::size_t>(i) - 1]);
}

void PhotoPytjet::Next() {
    if (i < static_cast<std::int64_t>(pytjet.size()) - 1) {
        ++i;
        SetImage();
        return;
    }
    // After the last page there is no end screen: the page goes, `i` stays.
    if (!is_set(PytjaImage, "Next", "PytjaImage")) return;
    PytjaImage->object().set_active(false);
}

void PhotoPytjet::Previous() {
    if (i >= 1) --i;
    SetImage();
}

void PhotoPytjet::Help() {
    // Reached from elsewhere than the solution control on a page without a solution (or with
    // no page at all), it does nothing rather than show an empty page.
    if (i < 0 || static_cast<std::size_t>(i) >= pytjet.size()) return;
    platform::Image solution = solution_page();
    if (!solution) return;
    if (!is_set(help, "Help", "help")) return;
    help->set_active(false);
    if (!is_set(PytjaImage, "Help", "PytjaImage")) return;
    currentSprite = solution;
    PytjaImage->image = currentSprite;
    SetImageSize();
    if (!is_set(ex, "Help", "ex")) return;
    ex->set_active(true);
}

void PhotoPytjet::Ex() { SetImage(); }

void PhotoPytjet::SetImageSize() {
    if (const char* fault = fit_paper_page(paper_page(*this))) not_set("SetImageSize", fault);
}

void PhotoPytjet::ZoomIn() {
    if (const char* fault = zoom_paper_page(paper_page(*this), ZoomStep::In)) not_set("ZoomIn", fault);
}

void PhotoPytjet::ZoomOut() {
    if (const char* fault = zoom_paper_page(paper_page(*this), ZoomStep::Out)) not_set("ZoomOut", fault);
}

void PhotoPytjet::describe(platform::Describe<PhotoPytjet>& d) {
    d.name("PhotoPytjet")
        .field<&PhotoPytjet::PytjaImage>("PytjaImage")
        .field<&PhotoPytjet::Content>("Content")
        .field<&PhotoPytjet::pytjet>("pytjet")
        .field<&PhotoPytjet::zgjidhjet>("zgjidhjet")
        .field<&PhotoPytjet::target>("target")
        .field<&PhotoPytjet::ScrollView>("ScrollView")
        .field<&PhotoPytjet::help>("help")
        .state<&PhotoPytjet::i>("i")
        .state<&PhotoPytjet::currentSprite>("currentSprite")
        .state<&PhotoPytjet::ratio>("ratio")
        .field<&PhotoPytjet::currentParent>("currentParent")
        .field<&PhotoPytjet::math>("math")
        .field<&PhotoPytjet::missingPoints>("missingPoints")
        .state<&PhotoPytjet::counter>("counter")
        .state<&PhotoPytjet::ZoomedIN>("ZoomedIN")
        .state<&PhotoPytjet::ZoomedOUT>("ZoomedOUT")
        .field<&PhotoPytjet::ex>("ex")
        .op<&PhotoPytjet::ButtonStart>("ButtonStart")
        .op<&PhotoPytjet::Next>("Next")
        .op<&PhotoPytjet::Previous>("Previous")
        .op<&PhotoPytjet::Help>("Help")
        .op<&PhotoPytjet::Ex>("Ex")
        .op<&PhotoPytjet::ZoomIn>("ZoomIn")
        .op<&PhotoPytjet::ZoomOut>("ZoomOut")
        .op<&PhotoPytjet::SetImage>("SetImage")
        .op<&PhotoPytjet::SetImageSize>("SetImageSize");
}
