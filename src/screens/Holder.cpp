/*
 * Sorts a row's page images by name through the collation service, then copies them with the key
 * and missing points into the scene's PhotoTest and starts it.
 */
#include "screens/Holder.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "screens/PageOrder.h"
#include "screens/PhotoTest.h"

int Holder::GeeK::Compare(const platform::Image& x, const platform::Image& y) const {
    return compare_page_names(*collation_, x, y);
}

void Holder::ButtonClick() {
    const platform::Collation* collation = services().collation;
    if (!collation) return log().warning("Holder.ButtonClick: no collation service");
    const GeeK geek(*collation);
    // std::sort needs a strict ordering, so only a negative result counts as less and equal names
    // compare false both ways.
    std::sort(Pytjet.begin(), Pytjet.end(),
              [&](const platform::Image& a, const platform::Image& b) { return geek.Compare(a, b) < 0; });

    PhotoTest* test = scene().require<PhotoTest>();
    if (!test) return;
    // The test is filled before ButtonStart, so the start sees this row's data and not an earlier
    // row's.
    test->pytjet = Pytjet;
    test->i = 0;
    test->urdu = pergjigjet;
    test->missingPoints = missingPoints;
    test->ButtonStart();
}

void Holder::describe(platform::Describe<Holder>& d) {
    d.name("Holder")
        .field<&Holder::Pytjet>("Pytjet")
        .field<&Holder::missingPoints>("missingPoints")
        .field<&Holder::pergjigjet>("pergjigjet")
        .op<&Holder::ButtonClick>("ButtonClick");
}
