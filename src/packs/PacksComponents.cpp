/*
 * Hands the pack menu's component types to the registry in one call; a further type of this kind
 * needs its own add line here.
 */
#include "packs/PacksComponents.h"

#include "packs/FilesSet.h"
#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "packs/PackStatus.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "packs/SubjectStorage.h"
#include "packs/a123.h"
#include "platform/Registry.h"

void register_packs_components(platform::Registry& r) {
    r.add<PhotoLoad>();
    r.add<QuizLoad>();
    r.add<LocalFiles>();
    r.add<Load>();
    r.add<FilesSet>();
    r.add<a123>();
    r.add<PackStatus>();
    r.add<SubjectStorage>();
}
