/*
 * Turns the records into rows in two steps: template_ready checks the template once, then Generate
 * clones and fills it for each record without further null checks on the labels or the FilesSet.
 */
#include "tools/Geneator.h"

#include "navigation/childrenCollector.h"
#include "packs/FilesSet.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace {

// Generate writes labels 0 to 3, so this count must grow with any label added there.
constexpr std::size_t kLabels = 4;

}  // namespace

bool Geneator::template_ready(const GenElement& first) {
    if (!is_set(pref, "Generate", "pref")) return false;
    std::string fault;
    const auto* labels = pref->get<childrenCollector>();
    if (!labels) {
        fault = "has no childrenCollector";
    } else if (labels->childs.size() < kLabels) {
        fault = "has " + std::to_string(labels->childs.size()) + " labels in its childrenCollector, " +
                std::to_string(kLabels) + " are needed";
    } else {
        // Stops at the first unset label, since a non-empty fault ends the loop.
        for (std::size_t k = 0; k < kLabels && fault.empty(); ++k)
            if (!labels->childs[k]) fault = "has childrenCollector.childs[" + std::to_string(k) + "] not set";
    }
    if (fault.empty() && !pref->get<FilesSet>()) fault = "has no FilesSet";
    if (fault.empty()) return true;
    // The template's fault shows at the first record, which no row is made for.
    log().warning("Geneator.Generate: Testet[0] \"" + first.Linku + "\": the template row \"" + pref->name() +
                  "\" " + fault);
    return false;
}

void Geneator::Generate() {
    // The empty test must come first, because front() on an empty vector is undefined.
    if (Testet.empty() || !template_ready(Testet.front())) return;
    for (const GenElement& paper : Testet) {
        platform::SceneObject& row = scene().clone(*pref, &object());
        // The rectangle is optional here: template_ready does not ask for one.
        if (auto* rect = row.rect()) rect->scale = {1, 1, 1};
        auto& labels = row.get<childrenCollector>()->childs;
        labels[0]->set_text(paper.Lenda == "Tik" ? "Informatikë" : paper.Lenda);
        labels[1]->set_text(paper.Grupi);
        // "Maj" and "2019" give "Maj 2019"; an empty month still leaves the leading space.
        labels[2]->set_text(paper.Muaji + " " + paper.Viti);
        labels[3]->set_text(paper.Numri);
        row.get<FilesSet>()->mUri = paper.Linku;
    }
}

void Geneator::describe(platform::Describe<Geneator>& d) {
    d.name("Geneator")
        .field<&Geneator::pref>("pref")
        .field<&Geneator::Testet>("Testet")
        .op<&Geneator::Generate>("Generate");
}
