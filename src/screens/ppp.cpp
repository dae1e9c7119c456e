/*
 * Passes calls without arguments on to components looked up in the scene at the moment of the
 * call, so none of them has to be wired here.
 */
#include "screens/ppp.h"

#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"

void ppp::aaa() {
    if (PhotoTest* test = scene().require<PhotoTest>()) test->ButtonStart();
}

void ppp::mmm() {
    if (PhotoPytjet* viewer = scene().require<PhotoPytjet>()) viewer->ButtonStart();
}

void ppp::laodingg() {
    // Only an active object is looked for, so the image has to be on before this runs.
    platform::SceneObject* o = scene().find_active("LoadingImg");
    platform::ImageView* view = o ? o->get<platform::ImageView>() : nullptr;
    if (!view) return log().warning("ppp.laodingg: no active object \"LoadingImg\" with an image view");
    view->set_fill(0);
}

void ppp::describe(platform::Describe<ppp>& d) {
    d.name("ppp")
        .op<&ppp::aaa>("aaa").op<&ppp::mmm>("mmm").op<&ppp::laodingg>("laodingg");
}
