/*
 * Opens an exam paper in the paper viewer. LoadPhotos hands press_entry a MenuEntry that points
 * back into this row; the shared routine fills `name` and `mBundle` through it, then calls load as
 * the importer. A pack still held from an earlier press is imported again without being read.
 */
#include "packs/FilesSet.h"

#include <string>
#include <vector>

#include "navigation/Switcher.h"
#include "packs/PageNames.h"
#include "packs/PointsFile.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoPytjet.h"

void FilesSet::LoadPhotos() { press_entry(entry()); }

// The entry holds addresses of this row's members and a lambda over `this`, so it must not outlive
// the row.
MenuEntry FilesSet::entry() {
    MenuEntry e;
    e.kind = EntryKind::FilesSet;
    e.self = this;
    e.bundle = &mBundle;
    e.mUri = &mUri;
    e.stored_name = &name;
    e.importer = [this] { load(); };
    return e;
}

void FilesSet::load() {
    // Returning before the viewer is touched keeps the previous paper's pages in it.
    if (!mBundle) return log().warning("FilesSet.load: no pack is held");
    // Question pages have names of 3 or more characters, solution pages at most 2.
    PageSplit split = split_pages(mBundle->images());
    PhotoPytjet* viewer = scene().require<PhotoPytjet>();
    if (!viewer) return;
    viewer->pytjet = std::move(split.pages);

    // Guarded: the solution pages, then the points file (absent, the previous paper's numbering
    // stays).
    if (PhotoPytjet* v = scene().find<PhotoPytjet>()) v->zgjidhjet = std::move(split.help);
    if (PhotoPytjet* v = scene().find<PhotoPytjet>()) apply_points_file(*mBundle, v->math, v->missingPoints);

    if (!(viewer = scene().require<PhotoPytjet>())) return;
    viewer->i = 0;
    // By now the pages are already in the viewer; without PytjaImage it is not shown and the
    // orientation animation does not start.
    if (!is_set(viewer->PytjaImage, "load", "the paper viewer's PytjaImage")) return;
    viewer->PytjaImage->object().set_active(true);

    Switcher* switcher = scene().require<Switcher>();
    if (!switcher) return;
    switcher->OrientAnime("testet-foto");
}

void FilesSet::describe(platform::Describe<FilesSet>& d) {
    d.name("FilesSet")
        .field<&FilesSet::mUri>("mUri")
        .state<&FilesSet::name>("name")
        .state<&FilesSet::mBundle>("mBundle")
        .op<&FilesSet::LoadPhotos>("LoadPhotos");
}
