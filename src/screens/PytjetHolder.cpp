/*
 * Sorts a row's question and solution pages by name and copies them into the scene's PhotoPytjet.
 */
#include "screens/PytjetHolder.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "screens/PageOrder.h"
#include "screens/PhotoPytjet.h"

int PytjetHolder::GeeK::Compare(const platform::Image& x, const platform::Image& y) const {
    return compare_page_names(*collation_, x, y);
}

void PytjetHolder::ButtonClick() {
    const platform::Collation* collation = services().collation;
    // Without a collation there is no page order, so the viewer keeps what it had.
    if (!collation) return log().warning("PytjetHolder.ButtonClick: no collation service");
    const GeeK geek(*collation);
    // std::sort needs a strict order: equal names compare as 0 and so neither comes before the
    // other.
    auto before = [&](const platform::Image& a, const platform::Image& b) { return geek.Compare(a, b) < 0; };
    std::sort(Pytjet.begin(), Pytjet.end(), before);
    std::sort(Zgjidhjet.begin(), Zgjidhjet.end(), before);

    PhotoPytjet* viewer = scene().require<PhotoPytjet>();
    if (!viewer) return;
    // These assignments copy, so the row keeps its own lists for another press.
    viewer->pytjet = Pytjet;
    viewer->zgjidhjet = Zgjidhjet;
    // An index left from a longer paper could lie beyond the new pages.
    viewer->i = 0;
    viewer->math = math;
    viewer->missingPoints = missingPoints;
}

void PytjetHolder::describe(platform::Describe<PytjetHolder>& d) {
    d.name("PytjetHolder")
        .field<&PytjetHolder::Pytjet>("Pytjet")
        .field<&PytjetHolder::math>("math")
        .field<&PytjetHolder::missingPoints>("missingPoints")
        .field<&PytjetHolder::Zgjidhjet>("Zgjidhjet")
        .op<&PytjetHolder::ButtonClick>("ButtonClick");
}
