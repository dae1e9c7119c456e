#include "platform/ui/ScrollView.h"

#include "platform/Registry.h"
#include "platform/ui/LayoutRect.h"

namespace platform {

void ScrollView::describe(Describe<ScrollView>& d) {
    d.field<&ScrollView::content>("content")
        .field<&ScrollView::viewport>("viewport")
        .field<&ScrollView::horizontal>("horizontal")
        .field<&ScrollView::vertical>("vertical");
}

}  // namespace platform
