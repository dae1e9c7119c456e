#include "screens/ScreensComponents.h"

#include "platform/Registry.h"
#include "screens/Holder.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/PytjetHolder.h"
#include "screens/ppp.h"
#include "screens/photoTestet.h"
#include "screens/QuizManager.h"

void register_screens_components(platform::Registry& r) {
    r.add<PhotoManager>("PhotoManager");
    r.add<QuizManager>("QuizManager");
    r.add<PhotoPytjet>("PhotoPytjet");
    r.add<PytjetHolder>("PytjetHolder");
    r.add<photoTestet>("photoTestet");
    r.add<PhotoTest>("PhotoTest");
    r.add<Holder>("Holder");
    r.add<ppp>("ppp");
}
