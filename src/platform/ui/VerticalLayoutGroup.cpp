#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/Registry.h"

namespace platform {

void VerticalLayoutGroup::describe(Describe<VerticalLayoutGroup>& d) {
    d.field<&VerticalLayoutGroup::padding_left>("padding_left")
        .field<&VerticalLayoutGroup::padding_right>("padding_right")
        .field<&VerticalLayoutGroup::padding_top>("padding_top")
        .field<&VerticalLayoutGroup::padding_bottom>("padding_bottom")
        .field<&VerticalLayoutGroup::spacing>("spacing");
}

}  // namespace platform
