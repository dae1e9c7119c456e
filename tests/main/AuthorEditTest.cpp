// provim-author's scene edits through the program itself: the saved file is read back and
// looked at, as an author reviews the diff.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Binding.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "screens/PytjetHolder.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A built-in paper row (pages in folders, a solution under "z"), a row to go, a scroll view that
// refers to it and a control bound to it.
const char* kScene = R"({"objects": [
  {"name": "List", "children": [
    {"name": "Row", "rect": {"position": [0.0, -180.0, 0.0]}, "components": [
      {"type": "PytjetHolder", "Pytjet": ["papers/x/002", "papers/x/001"], "Zgjidhjet": ["papers/x/z/2"], "math": 1},
      {"type": "Control", "bindings": [{"target": "/List/Row", "type": "PytjetHolder", "op": "ButtonClick"}]}]},
    {"name": "Old", "rect": {}, "components": [{"type": "TextLabel"}]}]},
  {"name": "Menu", "rect": {}, "components": [{"type": "ScrollView", "content": "/List/Old", "viewport": "/Menu"}]},
  {"name": "Button", "components": [{"type": "Control", "bindings": [
    {"target": "/List/Old", "type": "TextLabel", "op": "set_text", "arg": "x"}]}]}
]})";

struct AuthorRun {
    TestRuntime t;
    fs::path dir = make_temp_dir("author-edit");

    AuthorRun() {
        for (const char* page : {"papers/x/001", "papers/x/002"})
            write_file(t.builtins / (std::string(page) + ".png"), png_header(1000, 1500));
        write_file(t.builtins / "papers" / "x" / "z" / "2.png", png_header(800, 400));
        write_file(dir / "loose.json", std::string(kScene));
    }
    ~AuthorRun() { fs::remove_all(dir); }

    Outcome run(const std::string& scene, const std::string& operations, const std::string& save) {
        return run_program(std::string(PROVIM_AUTHOR_BINARY) + " --data-dir " + (dir / "data").string() + " --builtins " +
                           t.builtins.string() + " --scene " + (dir / scene).string() + " " + operations + " --save " +
                           (dir / save).string());
    }
};

std::vector<std::string> child_names(platform::SceneObject& o) {
    std::vector<std::string> names;
    for (int k = 0; k < o.child_count(); ++k) names.push_back(o.child(k)->name());
    return names;
}

}  // namespace

TEST(Author, ASceneWithBuiltInImagesSavesByteForByteAgain) {
    AuthorRun a;
    ASSERT_EQ(a.run("loose.json", "", "saved.json").code, 0);
    ASSERT_EQ(a.run("saved.json", "", "again.json").code, 0);
    const std::string saved = read_file(a.dir / "saved.json");
    EXPECT_EQ(read_file(a.dir / "again.json"), saved);
    // Built-in images are written by resource path, not by their names.
    EXPECT_NE(saved.find("\"Zgjidhjet\": [\"papers/x/z/2\"]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Pytjet\": [\"papers/x/002\", \"papers/x/001\"]"), std::string::npos) << saved;
}

TEST(Author, ClonesMovesAndRemovesInCommandLineOrder) {
    AuthorRun a;
    Outcome r = a.run("loose.json",
                      "--clone /List/Row --under /List --name Row2 --move /List/Row2 --under /List --index 0"
                      " --call /List/Row2 PytjetHolder.ButtonClick --remove /Button --remove /List/Old"
                      " --move /List/Row --under /  --keep-partial",
                      "edited.json");
    // The row's press finds no paper viewer in this small scene: its warning makes the run a
    // fault, whose edits are saved only because they are asked to be kept.
    ASSERT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("W: Scene lookup found no PhotoPytjet"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/List/Row2\n/List/Row2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/Row\n"), std::string::npos) << r.out;

    a.t.load(read_file(a.dir / "edited.json"));
    EXPECT_EQ(child_names(a.t.at("/List")), (std::vector<std::string>{"Row2"}));
    EXPECT_EQ(child_names(a.t.runtime.scene().root()), (std::vector<std::string>{"List", "Menu", "Row"}));
    // The copy's binding names the copy; the moved row kept its own, and its local position.
    EXPECT_EQ(a.t.at("/List/Row2").get<platform::Control>()->bindings[0].target, &a.t.at("/List/Row2"));
    EXPECT_EQ(a.t.at("/Row").get<platform::Control>()->bindings[0].target, &a.t.at("/Row"));
    auto* copy = a.t.at("/List/Row2").get<PytjetHolder>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Zgjidhjet.size(), 1u);
    EXPECT_EQ(copy->Zgjidhjet[0].resource(), "papers/x/z/2");
    EXPECT_EQ(copy->Zgjidhjet[0].name(), "2");
    // The call sorted the copy's pages by name; the original's stay as they were.
    ASSERT_EQ(copy->Pytjet.size(), 2u);
    EXPECT_EQ(copy->Pytjet[0].resource(), "papers/x/001");
    EXPECT_EQ(a.t.at("/Row").get<PytjetHolder>()->Pytjet[0].resource(), "papers/x/002");
    // The scroll view's reference to the removed row is null.
    EXPECT_EQ(a.t.at("/Menu").get<platform::ScrollView>()->content, nullptr);
    EXPECT_EQ(a.t.at("/Menu").get<platform::ScrollView>()->viewport, a.t.at("/Menu").rect());
}

TEST(Author, AFaultNamesTheOperationExitsNonZeroAndSavesNothing) {
    struct Case {
        std::string operations, message;
    };
    const std::vector<Case> cases = {
        {"--remove /List/Nope", "provim-author: --remove /List/Nope: no object at /List/Nope"},
        {"--remove /", "provim-author: --remove /: the root cannot be removed"},
        {"--move /List --under /List/Row",
         "provim-author: --move /List --under /List/Row: cannot move /List under /List/Row: the parent is inside the object moved"},
        {"--clone /List/Row --under /Nope --name X", "provim-author: --clone /List/Row --under /Nope --name X: no object at /Nope"},
        {"--move /List/Row --under /List --index 2",
         "provim-author: --move /List/Row --under /List --index 2: index 2 out of range (0 to 1 under /List)"},
        // A later fault saves nothing of the edits before it either.
        {"--remove /List/Old --call /List/Old TextLabel.set_text y",
         "provim-author: --call /List/Old TextLabel.set_text y: no object at /List/Old"},
        // A binding may not lose its target: the edited scene would not load again.
        {"--remove /List/Old",
         "provim-author: the edited scene would not load again, so it is not saved: "
         "$.objects[2].components[0].bindings[0].target: binding without a target"},
        {"--clone /List/Row", "provim-author: --clone needs --under PARENT"},
        {"--move /List/Row --under", "provim-author: --move needs --under PARENT"},
        {"--clone /List/Row --under /List --name", "provim-author: --clone --name needs a value"},
        {"--remove", "provim-author: --remove needs PATH"},
    };
    for (const auto& c : cases) {
        AuthorRun a;
        Outcome r = a.run("loose.json", c.operations, "edited.json");
        EXPECT_NE(r.code, 0) << c.operations;
        EXPECT_NE(r.out.find(c.message + "\n"), std::string::npos) << c.operations << "\n" << r.out;
        EXPECT_FALSE(fs::exists(a.dir / "edited.json")) << c.operations;
    }
}
