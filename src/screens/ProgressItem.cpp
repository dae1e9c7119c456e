/*
 * Passes a row's press on to the StudyProgress of its Screen, with the row object's own name as
 * the item's key; renaming the object therefore changes which item is opened.
 */
#include "screens/ProgressItem.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "screens/StudyProgress.h"

void ProgressItem::Open() {
    if (!is_set(Screen, "Open", "Screen")) return;
    auto* progress = Screen->get<StudyProgress>();
    if (!progress) return (void)not_set("Open", "the StudyProgress of Screen");
    progress->Open(object().name());
}

void ProgressItem::describe(platform::Describe<ProgressItem>& d) {
    d.name("ProgressItem").field<&ProgressItem::Screen>("Screen").field<&ProgressItem::Badge>("Badge")
        .field<&ProgressItem::Subject>("Subject").op<&ProgressItem::Open>("Open");
}
