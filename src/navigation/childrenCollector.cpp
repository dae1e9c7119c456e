/*
 * Registers the label list under the name "childs", the component's single field.
 */
#include "navigation/childrenCollector.h"

#include "platform/Registry.h"
#include "platform/ui/TextLabel.h"

void childrenCollector::describe(platform::Describe<childrenCollector>& d) {
    d.name("childrenCollector")
        .field<&childrenCollector::childs>("childs");
}
