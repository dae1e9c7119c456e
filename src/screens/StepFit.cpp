#include "screens/StepFit.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"

namespace {

template <class Screen>
void fit_back(Screen& s) {
    // The two flags are never set together; the opposite step of either only fits again.
    if (s.ZoomedIN) s.ZoomOut();
    else if (s.ZoomedOUT) s.ZoomIn();
}

}  // namespace

void StepFit::Fit() {
    if (!is_set(Viewer, "Fit", "Viewer")) return;
    if (auto* practice = Viewer->get<PhotoTest>()) return fit_back(*practice);
    if (auto* paper = Viewer->get<PhotoPytjet>()) return fit_back(*paper);
    not_set("Fit", "the PhotoTest or PhotoPytjet of Viewer");
}

void StepFit::describe(platform::Describe<StepFit>& d) {
    d.name("StepFit").field<&StepFit::Viewer>("Viewer").op<&StepFit::Fit>("Fit");
}
