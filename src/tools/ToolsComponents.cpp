#include "tools/ToolsComponents.h"

#include "platform/Registry.h"
#include "tools/Geneator.h"
#include "tools/PhotoGenerator.h"

void register_tools_components(platform::Registry& r) {
    // One line per generator, as they are added.
    r.add<Geneator>();
    r.add<PhotoGenerator>();

}
