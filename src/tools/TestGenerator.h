#pragma once
// Builds the rows of the papers whose pages are built-in resources: one row per paper folder of
// `path`, cloned from `row`, with its labels from the folder's name and its question pages,
// solution pages and points data loaded from the folder. Authors call Gen while they build the
// scene; the rows are saved with it.
#include <string>

#include "platform/Component.h"

class TestGenerator : public platform::Component {
public:
    // "content/builtins/" and then the folder of the paper folders inside the built-in resources.
    std::string path;
    // A paper row: a childrenCollector of at least four labels and a PytjetHolder.
    platform::SceneObject* row = nullptr;
    std::string Lenda;

    // Adds a row for every paper folder of `path` beside the rows already here.
    void Gen();

    static void describe(platform::Describe<TestGenerator>& d);
};
