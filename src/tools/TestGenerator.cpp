#include "tools/TestGenerator.h"

#include <optional>
#include <vector>

#include "navigation/childrenCollector.h"
#include "packs/PointsFile.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "screens/PytjetHolder.h"

namespace {

// The length of "content/builtins/": `path` names the built-in resources folder by it.
constexpr std::size_t builtins_prefix = 17;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) words.push_back(s.substr(start, at - start));
    words.push_back(s.substr(start));
    return words;
}

// Points files (and anything else an author keeps beside the pages) end in a small "a" or "t".
bool is_page(const std::string& name) { return name.back() != 'a' && name.back() != 't'; }

bool has_four_labels(const childrenCollector* labels) {
    if (!labels || labels->childs.size() < 4) return false;
    for (std::size_t k = 0; k < 4; ++k)
        if (!labels->childs[k]) return false;
    return true;
}

// The page images of one folder, in listing order, each by its resource name: `resources` (the
// folder inside the built-in resources, "/" included) and the file name without its last four
// characters. Logs the first page without a built-in image, naming it as `shown` + file name,
// and gives false.
bool load_pages(const platform::Services& services, const std::vector<std::string>& names, const std::string& resources,
                const std::string& shown, std::vector<platform::Image>& pages) {
    for (const std::string& name : names) {
        if (!is_page(name)) continue;
        const std::string resource = resources + (name.size() > 4 ? name.substr(0, name.size() - 4) : std::string());
        std::string error;
        platform::Image image = services.resources->image(resource, error);
        if (!image) {
            services.log->warning("TestGenerator.Gen: " + shown + name + ": no built-in image \"" + resource + "\" (" +
                                  error + "); the run stops");
            return false;
        }
        pages.push_back(std::move(image));
    }
    return true;
}

}  // namespace

void TestGenerator::Gen() {
    auto stop = [this](const std::string& file, const std::string& reason) {
        log().warning("TestGenerator.Gen: " + file + ": " + reason + "; the run stops");
    };
    if (path.size() < builtins_prefix)
        return log().warning("TestGenerator.Gen: path \"" + path +
                             "\" is shorter than the 17 characters of \"content/builtins/\"; no row is made");
    platform::Files& files = *services().files;
    // The folder inside the built-in resources, and where it is on this system.
    const std::string inside = path.substr(builtins_prefix);
    const std::string folder = files.resources_folder() + "/" + inside;
    const std::optional<std::vector<std::string>> listing = files.list_files(folder);
    if (!listing) return log().warning("TestGenerator.Gen: path \"" + path + "\" names no folder; no row is made");

    for (const std::string& name : *listing) {
        const std::string file = path + "/" + name;
        if (name.size() < 10) return stop(file, "the name has fewer than ten characters");
        // Only the companion files of the paper folders carry "M" or "N" there.
        if (name[9] != 'M' && name[9] != 'N') continue;
        const std::string paper = name.substr(0, name.size() - 5);
        log().info(inside);
        const std::optional<std::vector<std::string>> questions_listed = files.list_files(folder + "/" + paper);
        if (!questions_listed) return stop(file, "there is no paper folder \"" + path + "/" + paper + "\"");
        log().info("2");
        if (questions_listed->empty()) continue;

        // Whatever can stop the run is found before the row is made, so a stop leaves no half-filled row.
        if (!is_set(row, "Gen", "row")) return;
        if (!has_four_labels(row->get<childrenCollector>()))
            return stop(file, "the row \"" + row->name() + "\" has no childrenCollector with four labels");
        if (!row->get<PytjetHolder>()) return stop(file, "the row \"" + row->name() + "\" has no PytjetHolder");
        const std::vector<std::string> words = split(paper, '-');
        if (words.size() < 2 || words[1].empty())
            return stop(file, "the paper folder name \"" + paper + "\" has no word 1 to choose its labels by");
        const bool by_month = words[1][0] == 'M';
        const std::size_t needed = by_month ? 5 : 4;
        if (words.size() < needed)
            return stop(file, "the paper folder name \"" + paper + "\" has " + std::to_string(words.size()) +
                                  " words; its labels need " + std::to_string(needed));
        std::vector<platform::Image> questions;
        if (!load_pages(services(), *questions_listed, inside + "/" + paper + "/", path + "/" + paper + "/", questions))
            return;
        // A paper without "/z" is a guarded failure below; one with it must have every solution page.
        const std::string solutions_folder = folder + "/" + paper + "/z";
        const std::optional<std::vector<std::string>> solutions_listed = files.list_files(solutions_folder);
        std::vector<platform::Image> solutions;
        if (solutions_listed &&
            !load_pages(services(), *solutions_listed, inside + "/" + paper + "/z/", path + "/" + paper + "/z/", solutions))
            return;

        platform::SceneObject& made = scene().clone(*row);
        made.set_parent(&object(), true);
        const std::vector<platform::TextLabel*>& labels = made.get<childrenCollector>()->childs;
        labels[0]->set_text("I");
        labels[1]->set_text(by_month ? words[4] : words[3]);
        labels[2]->set_text(by_month ? words[3] : words[2]);
        labels[3]->set_text(Lenda);
        if (platform::LayoutRect* rect = made.rect()) rect->scale = {1, 1, 0};
        PytjetHolder& holder = *made.get<PytjetHolder>();
        holder.Pytjet = std::move(questions);

        // Guarded: the first failure keeps what was set before it and the template's values after.
        if (!solutions_listed) {
            log().info("Helllo");
            continue;
        }
        holder.Zgjidhjet = std::move(solutions);
        const std::optional<std::string> text = files.read_text(solutions_folder + "/pikat.txt");
        if (!text) {
            log().info("Helllo");
            continue;
        }
        PointsParse points = parse_points_file(*text);
        if (points.has_math()) holder.math = points.points.math;
        if (!points.complete()) {
            log().info("Helllo");
            continue;
        }
        holder.missingPoints = std::move(points.points.missingPoints);
    }
}

void TestGenerator::describe(platform::Describe<TestGenerator>& d) {
    d.name("TestGenerator")
        .field<&TestGenerator::path>("path")
        .field<&TestGenerator::row>("row")
        .field<&TestGenerator::Lenda>("Lenda")
        .op<&TestGenerator::Gen>("Gen");
}
