#pragma once
// The authors' exam-paper row generator: one clone of the template row `pref` for each record of
// `Testet`, placed under this object in record order, its four labels and its FilesSet filled
// from the record. Run by call; each run adds a full set beside the rows already there.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "tools/GenElement.h"

class Geneator : public platform::Component {
public:
    platform::SceneObject* pref = nullptr;
    std::vector<GenElement> Testet;

    void Generate();

    static void describe(platform::Describe<Geneator>& d);

private:
    // The template carries what a row needs; otherwise warns, naming the record, and gives false.
    bool template_ready(const GenElement& first);
};
