/*
 * Adds the row generators to the given registry; a further one needs its own add.
 */
#include "tools/ToolsComponents.h"

#include "platform/Registry.h"
#include "tools/Geneator.h"
#include "tools/PhotoGenerator.h"
#include "tools/TestGenerator.h"

void register_tools_components(platform::Registry& r) {
    r.add<Geneator>();
    r.add<PhotoGenerator>();
    r.add<TestGenerator>();
}
