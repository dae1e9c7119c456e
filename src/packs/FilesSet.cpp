#include "packs/FilesSet.h"

#include <optional>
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
    if (!mBundle) return log().warning("FilesSet.load: no pack is held");
    // Question pages have names of 3 or more characters, solution pages at most 2; both keep
    // the pack's order.
    std::vector<platform::Image> questions, solutions;
    for (const platform::Image& image : mBundle->images())
        (is_help_page_name(image.name()) ? solutions : questions).push_back(image);
    PhotoPytjet* viewer = scene().require<PhotoPytjet>();
    if (!viewer) return;
    viewer->pytjet = std::move(questions);

    // Guarded: the solution pages.
    if (PhotoPytjet* v = scene().find<PhotoPytjet>()) v->zgjidhjet = std::move(solutions);

    // Guarded: the points file. Absent, the previous paper's numbering stays; a base that
    // reads is kept even when the list does not.
    if (std::optional<std::string> text = mBundle->text("pikat.txt")) {
        PointsParse points = parse_points_file(*text);
        if (PhotoPytjet* v = scene().find<PhotoPytjet>()) {
            if (points.has_math()) v->math = points.points.math;
            if (points.complete()) v->missingPoints = std::move(points.points.missingPoints);
        }
    }

    if (!(viewer = scene().require<PhotoPytjet>())) return;
    viewer->i = 0;
    if (!viewer->PytjaImage) return log().warning("FilesSet.load: the paper viewer's PytjaImage is not set");
    viewer->PytjaImage->object().set_active(true);

    Switcher* switcher = scene().require<Switcher>();
    if (!switcher) return;
    switcher->OrientAnime("testet-foto");
}

void FilesSet::describe(platform::Describe<FilesSet>& d) {
    d.field<&FilesSet::mUri>("mUri")
        .state<&FilesSet::name>("name")
        .state<&FilesSet::mBundle>("mBundle")
        .op<&FilesSet::LoadPhotos>("LoadPhotos");
}
