/*
 * Exposes the list of children by name and adds no behaviour.
 */
#include "navigation/ChildObjects.h"

#include "platform/Registry.h"

void ChildObjects::describe(platform::Describe<ChildObjects>& d) {
    d.name("ChildObjects")
        .field<&ChildObjects::children>("children");
}
