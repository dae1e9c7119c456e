#include "tools/ToolsComponents.h"

#include "platform/Registry.h"
#include "tools/TestGenerator.h"

void register_tools_components(platform::Registry& r) {
    // One line per generator, as they are added.
    r.add<TestGenerator>();
}
