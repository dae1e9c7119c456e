/*
 * Adds the screen component types to the registry it is given, one call for each type. The headers
 * above are needed because the calls name the classes as template arguments.
 */
#include "screens/ScreensComponents.h"

#include "platform/Registry.h"
#include "screens/AnswerTint.h"
#include "screens/Holder.h"
#include "screens/JoinedText.h"
#include "screens/MistakeReview.h"
#include "screens/MockExam.h"
#include "screens/PageEnds.h"
#include "screens/PageView.h"
#include "screens/PaperBar.h"
#include "screens/PaperName.h"
#include "screens/PhotoManager.h"
#include "screens/PhotoPytjet.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeBar.h"
#include "screens/ProgressBadges.h"
#include "screens/ProgressItem.h"
#include "screens/PinchZoom.h"
#include "screens/PytjetHolder.h"
#include "screens/ppp.h"
#include "screens/photoTestet.h"
#include "screens/QuizManager.h"
#include "screens/StepFit.h"
#include "screens/StudyProgress.h"
#include "screens/SwipeManager.h"

// A new screen component needs its header above and a line here. QuizQuestion has no line because
// it is a record described through RecordDescribe, not a component. PhotoTest and photoTestet are
// separate types despite their similar names, so neither line replaces the other.
void register_screens_components(platform::Registry& r) {
    r.add<PageView>();
    r.add<PhotoManager>();
    r.add<PageEnds>();
    r.add<QuizManager>();
    r.add<PhotoPytjet>();
    r.add<PytjetHolder>();
    r.add<photoTestet>();
    r.add<PaperBar>();
    r.add<PaperName>();
    r.add<PhotoTest>();
    r.add<PracticeBar>();
    r.add<StudyProgress>();
    r.add<ProgressItem>();
    r.add<ProgressBadges>();
    r.add<AnswerTint>();
    r.add<StepFit>();
    r.add<JoinedText>();
    r.add<MistakeReview>();
    r.add<MockExam>();
    r.add<Holder>();
    r.add<ppp>();
    r.add<PinchZoom>();
    r.add<SwipeManager>();
}
