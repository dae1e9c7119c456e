#include "packs/PacksComponents.h"

#include "packs/FilesSet.h"
#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "packs/a123.h"
#include "platform/Registry.h"

void register_packs_components(platform::Registry& r) {
    r.add<PhotoLoad>("PhotoLoad");
    r.add<QuizLoad>("QuizLoad");
    r.add<LocalFiles>("LocalFiles");
    r.add<Load>("Load");
    r.add<FilesSet>("FilesSet");
    r.add<a123>("a123");
}
