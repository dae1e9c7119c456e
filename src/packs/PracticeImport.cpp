/*
 * Copies a pack's images and an entry's answer data into the practice test, then brings its screen
 * forward. Each thing it needs is looked up just before use, and when one is missing the import
 * ends there with the values already copied left in place.
 */
#include "packs/PracticeImport.h"

#include "navigation/Switcher.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoTest.h"

void import_practice(platform::Component& entry, const char* kind, const platform::PackHandle& pack,
                     const PracticeData& data) {
    const std::string where = std::string(kind) + ".load: ";
    if (!pack) return entry.log().warning(where + "no pack is held");
    platform::Scene& scene = entry.scene();
    // Every image is a question page, whatever its name, in the pack's order.
    PhotoTest* test = scene.require<PhotoTest>();
    if (!test) return;
    test->pytjet = pack->images();
    // `urdu` and `missing` are followed without a null test, so the caller must set both.
    test->urdu = *data.urdu;
    if (data.nrQues) test->nrQues = *data.nrQues;
    if (data.isShqip) test->isShqip = *data.isShqip;
    test->i = 0;
    if (!test->PytjaImage) return entry.log().warning(where + "the practice test's PytjaImage is not set");
    test->PytjaImage->object().set_active(true);
    test->missingPoints = *data.missing;

    Switcher* switcher = scene.require<Switcher>();
    if (!switcher) return;
    switcher->OrientAnime("ushtro-kuizi");
}
