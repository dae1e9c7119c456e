// TestGenerator on real folders of built-in page images, run as an author runs it: a call on the
// scene through the runtime.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "navigation/childrenCollector.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "screens/PytjetHolder.h"
#include "support/ImageFixtures.h"
#include "support/TestRuntime.h"
#include "tools/ToolsComponents.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The template keeps values of its own, so what a run leaves unset shows.
std::string scene(const std::string& path = "content/builtins/papers", bool four_labels = true, bool holder = true) {
    // These paths are what the collector refers to. Dropping the fourth one leaves it with three
    // labels, although the loop below still builds four label objects.
    std::string labels = R"("/List/Row/L0", "/List/Row/L1", "/List/Row/L2")";
    if (four_labels) labels += R"(, "/List/Row/L3")";
    std::string components = R"({"type": "childrenCollector", "childs": [)" + labels + "]}";
    // The math of -1, the list [9] and the "tmpl/..." pages differ from what the tests' points
    // files and paper folders supply, so a field the run did not write can be told from one it
    // did.
    if (holder)
        components += R"(, {"type": "PytjetHolder", "Pytjet": ["tmpl/q"], "Zgjidhjet": ["tmpl/z"], "math": -1, "missingPoints": [9]})";
    std::string children;
    for (int k = 0; k < 4; ++k)
        children += std::string(k ? ", " : "") + R"({"name": "L)" + std::to_string(k) +
                    R"(", "rect": {}, "components": [{"type": "TextLabel", "text": "tmpl"}]})";
    // List is moved and scaled, Row is scaled again, and Gen sits somewhere else. A clone that
    // merely kept Row's local position under Gen would land in another place, which the
    // world-position check would catch.
    return R"({"objects": [
  {"name": "List", "rect": {"position": [100.0, 200.0, 0.0], "scale": [0.5, 0.5, 1.0]}, "children": [
    {"name": "Row", "rect": {"position": [10.0, -40.0, 0.0], "scale": [2.0, 2.0, 1.0]},
     "components": [)" + components + R"(], "children": [)" + children + R"(]}]},
  {"name": "Gen", "rect": {"position": [-300.0, 0.0, 0.0]},
   "components": [{"type": "TestGenerator", "path": ")" + path + R"(", "row": "/List/Row", "Lenda": "Fizikë"}]}]})";
}

// Fixture for one run: construct it, write folders with paper(), load a scene, call gen(), then
// read the rows under /Gen. Tests with several cases build a new one for each case, so rows, files
// and log lines do not carry over.
struct Papers {
    TestRuntime t;
    // Must stay declared after t, because members are initialised in declaration order and this
    // one reads t.builtins.
    fs::path root = t.builtins / "papers";

    Papers() {
        // The scene JSON names these component types, so they are registered before a test can
        // call load().
        register_tools_components(t.runtime.registry());
        // The template's own two pages, which scene() names without the extension as "tmpl/q" and
        // "tmpl/z". They lie outside the papers folder, so the run does not list them.
        page(t.builtins / "tmpl" / "q.png");
        page(t.builtins / "tmpl" / "z.png");
    }
    static void page(const fs::path& p) { write_file(p, png_header_only(600, 800)); }

    // A paper folder with its companion file, its question pages and, unless `solutions` is
    // null, its "/z" folder with those pages and, unless `points` is null, "pikat.txt".
    void paper(const std::string& name, const std::vector<std::string>& questions,
               const std::optional<std::vector<std::string>>& solutions = std::vector<std::string>{"z1.png"},
               const std::optional<std::string>& points = std::string("5#3,7")) {
        // The companion lies beside the folder and shares its name: "X.meta" next to "X/".
        write_file(root / (name + ".meta"), "companion");
        // Created even when there are no questions, which is how a test gets an empty paper
        // folder.
        fs::create_directories(root / name);
        for (const auto& q : questions) page(root / name / q);
        // A null `solutions` also drops `points`, since the points file lives inside "z". A caller
        // can therefore pass std::nullopt alone and leave the default points in place.
        if (!solutions) return;
        fs::create_directories(root / name / "z");
        for (const auto& s : *solutions) page(root / name / "z" / s);
        if (points) write_file(root / name / "z" / "pikat.txt", *points);
    }

    void load(const std::string& json) { t.load(json); }
    // Exit code 0 is expected even from runs that stop on a fault; those show through warnings and
    // the row count. A failed ASSERT here returns only from gen(), so the calling test carries on.
    void gen() { ASSERT_EQ(t.play("call /Gen TestGenerator.Gen\n").code, 0); }

    // Looks an image up by resource path, without extension, in the scene's own resources, to
    // compare with what a holder stores. The error text is dropped, so callers see only the
    // returned image.
    platform::Image image(const std::string& resource) {
        std::string error;
        return t.runtime.scene().services().resources->image(resource, error);
    }
    // The names are appended directly, so `folder` has to end with a slash.
    std::vector<platform::Image> images(const std::string& folder, const std::vector<std::string>& names) {
        std::vector<platform::Image> out;
        for (const auto& n : names) out.push_back(image(folder + n));
        return out;
    }
    // The scene gives /Gen no children, so whatever is found here was added by a run, in child
    // order. The pointers belong to the scene, not to the caller.
    std::vector<platform::SceneObject*> rows() {
        std::vector<platform::SceneObject*> out;
        for (int k = 0; k < t.at("/Gen").child_count(); ++k) out.push_back(t.at("/Gen").child(k));
        return out;
    }
    // Reads the texts through the row's own collector, so it shows what that collector refers to,
    // not just what the child objects say. The row must have a childrenCollector, as the result of
    // get() is not checked.
    static std::vector<std::string> labels(const platform::SceneObject& row) {
        std::vector<std::string> out;
        for (const auto* l : row.get<childrenCollector>()->childs) out.push_back(l->text);
        return out;
    }
    // The row must have a PytjetHolder; scenes built with `holder` false must not reach this.
    static PytjetHolder& holder(const platform::SceneObject& row) { return *row.get<PytjetHolder>(); }
};

}  // namespace

TEST(TestGenerator, MakesARowPerCompanionFileInByteOrderWithLabelsPagesAndPoints) {
    Papers p;
    // Byte order puts "C" before "b"; a locale's order would not.
    p.paper("Test2019-Mars-b-Pjesa1-2019", {"02.png", "01.png", "shenime.txt", "skica"}, {{"z2.png", "z1.png"}});
    // Written after "b" but expected as the first row, so creation order cannot pass for sorted
    // order.
    p.paper("Test2019-Mars-C-Pjesa2-2020", {"01.png"});
    p.paper("Test2019-Nentor-Vjeshte-Pjesa1-2021", {"01.png"});
    // Position 9 in small letters, or anything else there, is no companion file.
    p.paper("Test2019-mars-b-Pjesa1-2019", {"01.png"});
    // Long enough to have a position 9, which holds "a", so it is passed over quietly. A name
    // under ten characters stops the run instead, as a later test shows.
    write_file(p.root / "lexo-me-pare.txt", "notes");
    p.load(scene());
    p.gen();

    auto rows = p.rows();
    // Five companion-style or plain files give three rows. This is an ASSERT because the lines
    // below index into the vector.
    ASSERT_EQ(rows.size(), 3u);
    // Splitting at "-" and counting from 0, an M name shows word 4 and then word 3: "2020",
    // "Pjesa2". Word 2, here "C", is not shown.
    EXPECT_EQ(Papers::labels(*rows[0]), (std::vector<std::string>{"I", "2020", "Pjesa2", "Fizikë"}));
    EXPECT_EQ(Papers::labels(*rows[1]), (std::vector<std::string>{"I", "2019", "Pjesa1", "Fizikë"}));
    // An N name shows word 3 and then word 2: "Pjesa1", "Vjeshte". Its last word, "2021", is left
    // out.
    EXPECT_EQ(Papers::labels(*rows[2]), (std::vector<std::string>{"I", "Pjesa1", "Vjeshte", "Fizikë"}));

    // Pages in listing order, by resource path; the points file and other "a"/"t" names are not pages.
    const PytjetHolder& b = Papers::holder(*rows[1]);
    // "shenime.txt" and "skica" were written with the same image bytes as the real pages, so it is
    // their names that keep them out.
    EXPECT_EQ(b.Pytjet, p.images("papers/Test2019-Mars-b-Pjesa1-2019/", {"01", "02"}));
    EXPECT_EQ(b.Zgjidhjet, p.images("papers/Test2019-Mars-b-Pjesa1-2019/z/", {"z1", "z2"}));
    // From the default "5#3,7": the number before "#" goes to math, the list after it to
    // missingPoints.
    EXPECT_EQ(b.math, 5);
    EXPECT_EQ(b.missingPoints, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(Papers::holder(*rows[2]).Pytjet, p.images("papers/Test2019-Nentor-Vjeshte-Pjesa1-2021/", {"01"}));

    // The clone stays where the template is, under the generator, at scale (1, 1, 0); the
    // template keeps its own values.
    const platform::LayoutRect& made = *rows[0]->rect();
    const platform::Vec2 there = p.t.at("/List/Row").rect()->world_position();
    EXPECT_NEAR(made.world_position().x, there.x, 1e-3);
    EXPECT_NEAR(made.world_position().y, there.y, 1e-3);
    EXPECT_EQ(made.scale, (platform::Vec3{1, 1, 0}));
    EXPECT_EQ(Papers::labels(p.t.at("/List/Row")), (std::vector<std::string>{"tmpl", "tmpl", "tmpl", "tmpl"}));
    EXPECT_EQ(Papers::holder(p.t.at("/List/Row")).Pytjet, p.images("tmpl/", {"q"}));
    // The clones hang under /Gen only; the template's parent gained no child.
    EXPECT_EQ(p.t.at("/List").child_count(), 1);

    // Two lines for each of the three papers, and none for the two files that were passed over.
    EXPECT_EQ(p.t.log_lines(), (std::vector<std::string>{"I: papers", "I: 2", "I: papers", "I: 2", "I: papers", "I: 2"}));
}

// The first two names differ only in "Maj" against "Naj", so the changed labels can come only from
// that letter. Four words suffice for N because its highest word index is 3, while M reads index
// 4.
TEST(TestGenerator, LabelLayoutFollowsTheFirstLetterOfWordOne) {
    struct Case {
        std::string paper;
        std::vector<std::string> labels;
    } cases[] = {
        {"Test2019-Maj-Vjeshte-Pjesa1-2019", {"I", "2019", "Pjesa1", "Fizikë"}},
        {"Test2019-Naj-Vjeshte-Pjesa1-2019", {"I", "Pjesa1", "Vjeshte", "Fizikë"}},
        {"Test2019-Naj-Vjeshte-Pjesa1", {"I", "Pjesa1", "Vjeshte", "Fizikë"}},  // four words are enough
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        Papers p;
        p.paper(c.paper, {"01.png"});
        p.load(scene());
        p.gen();
        ASSERT_EQ(p.rows().size(), 1u);
        EXPECT_EQ(Papers::labels(*p.rows()[0]), c.labels);
    }
}

// The number, the list and the solution pages are stored separately, so a failure keeps what was
// stored before it. With "5#3,,7" math becomes 5 but the list stays {9}, not a partial {3}. With
// "#3,7" the first number fails and the list is not read either. 2147483648 is one above the int32
// maximum. In none of these cases is the row itself lost.
TEST(TestGenerator, PointsAndSolutionsAreGuardedAndKeepTheTemplateValuesAfterAFailure) {
    using V = std::vector<std::int32_t>;
    const std::string z = "papers/Test2019-Mars-b-Pjesa1-2019/z/";
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> solutions;
        std::optional<std::string> points;
        // False means there is no "z" folder, so the template's solution page is expected to
        // remain.
        bool solutions_set;
        std::int32_t math;
        V missing;
        bool hello;
    } cases[] = {
        {"complete", {{"z1.png"}}, "5#3,7", true, 5, {3, 7}, false},
        {"spaces and signs", {{"z1.png"}}, " +5 #\t-3 , 7\n", true, 5, {-3, 7}, false},
        {"a second # ends the list", {{"z1.png"}}, "5#3,7#1", true, 5, {3, 7}, false},
        {"nothing after #", {{"z1.png"}}, "5#", true, 5, {9}, true},
        {"no #", {{"z1.png"}}, "5", true, 5, {9}, true},
        {"an empty entry", {{"z1.png"}}, "5#3,,7", true, 5, {9}, true},
        {"a number too large", {{"z1.png"}}, "5#2147483648", true, 5, {9}, true},
        {"no first number", {{"z1.png"}}, "#3,7", true, -1, {9}, true},
        {"no points file", {{"z1.png"}}, std::nullopt, true, -1, {9}, true},
        {"no /z folder", std::nullopt, std::nullopt, false, -1, {9}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Papers p;
        p.paper("Test2019-Mars-b-Pjesa1-2019", {"01.png"}, c.solutions, c.points);
        p.load(scene());
        p.gen();
        ASSERT_EQ(p.rows().size(), 1u);
        const PytjetHolder& h = Papers::holder(*p.rows()[0]);
        EXPECT_EQ(h.Pytjet, p.images("papers/Test2019-Mars-b-Pjesa1-2019/", {"01"}));
        // Solutions are set even when the points file is missing or bad.
        EXPECT_EQ(h.Zgjidhjet, c.solutions_set ? p.images(z, {"z1"}) : p.images("tmpl/", {"z"}));
        EXPECT_EQ(h.math, c.math);
        EXPECT_EQ(h.missingPoints, c.missing);
        std::vector<std::string> log{"I: papers", "I: 2"};
        // The spelling has to match the logged text exactly. The line comes after the paper's two
        // usual ones.
        if (c.hello) log.push_back("I: Helllo");
        EXPECT_EQ(p.t.log_lines(), log);
    }
}

TEST(TestGenerator, AnEmptyPaperFolderMakesNoRowAfterBothLines) {
    Papers p;
    // Sorts before "b", so the row that follows proves an empty folder skips one paper without
    // stopping the run. Its "z" folder still holds a page, which is not enough for a row.
    p.paper("Test2019-Mars-a-Pjesa1-2019", {});
    p.paper("Test2019-Mars-b-Pjesa1-2019", {"01.png"});
    p.load(scene());
    p.gen();
    ASSERT_EQ(p.rows().size(), 1u);
    // Both papers would show this label; the page path in the next check tells which one made the
    // row.
    EXPECT_EQ(Papers::labels(*p.rows()[0])[2], "Pjesa1");
    EXPECT_EQ(Papers::holder(*p.rows()[0]).Pytjet, p.images("papers/Test2019-Mars-b-Pjesa1-2019/", {"01"}));
    EXPECT_EQ(p.t.log_lines(), (std::vector<std::string>{"I: papers", "I: 2", "I: papers", "I: 2"}));
}

TEST(TestGenerator, ASecondRunAddsEveryRowAgain) {
    Papers p;
    p.paper("Test2019-Mars-b-Pjesa1-2019", {"01.png"});
    // Without solutions this row keeps the template's values, so comparing both runs also shows
    // that the first run left the template unchanged.
    p.paper("Test2019-Nentor-Vjeshte-Pjesa1-2021", {"01.png"}, std::nullopt);
    p.load(scene());
    p.gen();
    p.gen();
    auto rows = p.rows();
    ASSERT_EQ(rows.size(), 4u);
    // Rows 0 and 1 come from the first run, 2 and 3 from the second, in the same paper order.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Papers::labels(*rows[k]), Papers::labels(*rows[k + 2]));
        EXPECT_EQ(Papers::holder(*rows[k]).Pytjet, Papers::holder(*rows[k + 2]).Pytjet);
        EXPECT_EQ(Papers::holder(*rows[k]).Zgjidhjet, Papers::holder(*rows[k + 2]).Zgjidhjet);
        EXPECT_EQ(Papers::holder(*rows[k]).missingPoints, Papers::holder(*rows[k + 2]).missingPoints);
    }
    // Guards the loop above: if the two papers looked alike, matching rows would prove little
    // about their order.
    EXPECT_NE(Papers::labels(*rows[0]), Papers::labels(*rows[1]));
}

TEST(TestGenerator, AFaultStopsTheRunThereAndKeepsTheRowsBeforeIt) {
    struct Case {
        const char* what;
        std::function<void(Papers&)> make;  // after a good paper that sorts first
        std::string warning;
    } cases[] = {
        {"a short name", [](Papers& p) { write_file(p.root / "zz.txt", "x"); },
         "W: TestGenerator.Gen: content/builtins/papers/zz.txt: the name has fewer than ten characters; the run stops"},
        {"no paper folder", [](Papers& p) { write_file(p.root / "Test2019-Nentor-a-b-c.meta", "x"); },
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Nentor-a-b-c.meta: there is no paper folder "
         "\"content/builtins/papers/Test2019-Nentor-a-b-c\"; the run stops"},
        {"too few words for M", [](Papers& p) { p.paper("Test2019-Mx-y-z", {"01.png"}); },
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Mx-y-z.meta: the paper folder name \"Test2019-Mx-y-z\" "
         "has 4 words; its labels need 5; the run stops"},
        {"too few words for N", [](Papers& p) { p.paper("Test2019-Nx-y", {"01.png"}); },
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Nx-y.meta: the paper folder name \"Test2019-Nx-y\" "
         "has 3 words; its labels need 4; the run stops"},
        {"a question page that is no image",
         [](Papers& p) {
             // The first page is good and the second is not, yet the test still expects one row,
             // so a paper that fails partway leaves none behind.
             p.paper("Test2019-Nentor-a-b-c", {"01.png"});
             write_file(p.root / "Test2019-Nentor-a-b-c" / "02.png", "not an image");
         },
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Nentor-a-b-c/02.png: no built-in image "
         "\"papers/Test2019-Nentor-a-b-c/02\""},
        {"a solution page that is no image",
         [](Papers& p) {
             p.paper("Test2019-Nentor-a-b-c", {"01.png"});
             write_file(p.root / "Test2019-Nentor-a-b-c" / "z" / "z2.png", "not an image");
         },
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Nentor-a-b-c/z/z2.png: no built-in image "
         "\"papers/Test2019-Nentor-a-b-c/z/z2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Papers p;
        p.paper("Test2019-Mars-b-Pjesa1-2019", {"01.png"});
        c.make(p);
        // Has "N" at position 9, five words and a page, so it would make a second row if the run
        // went on after the fault.
        p.paper("zzzzzzzzzNope-x-y-z-w", {"01.png"});  // sorts after every fault
        p.load(scene());
        p.gen();
        ASSERT_EQ(p.rows().size(), 1u);
        // "2019" is the good paper's word 4, which confirms that the surviving row is the one made
        // before the fault.
        EXPECT_EQ(Papers::labels(*p.rows()[0])[1], "2019");
        auto warnings = p.t.warnings();
        ASSERT_EQ(warnings.size(), 1u);
        // An image's reason is the decoder's; the line starts with the page and its resource.
        EXPECT_EQ(warnings[0].substr(0, c.warning.size()), c.warning);
        // The image cases' expected prefix ends before this text, so it is checked separately.
        EXPECT_NE(warnings[0].find("; the run stops"), std::string::npos);
    }
}

// The first two cases are found only once a companion file is reached, so their warnings name it;
// the other three stop earlier and name no file.
TEST(TestGenerator, AFaultyTemplateOrPathStopsBeforeAnyRow) {
    struct Case {
        const char* what;
        std::string scene;
        std::string warning;
    } cases[] = {
        {"three labels", scene("content/builtins/papers", false),
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Mars-b-Pjesa1-2019.meta: the row \"Row\" has no "
         "childrenCollector with four labels; the run stops"},
        {"no PytjetHolder", scene("content/builtins/papers", true, false),
         "W: TestGenerator.Gen: content/builtins/papers/Test2019-Mars-b-Pjesa1-2019.meta: the row \"Row\" has no "
         "PytjetHolder; the run stops"},
        {"no template", [] {
             // The count 20 is the exact length of the searched text, including the comma and the
             // space after it. Change both together with scene(): if the text is not found,
             // replace() throws std::out_of_range.
             std::string s = scene();
             return s.replace(s.find(R"("row": "/List/Row", )"), 20, "");
         }(),
         "W: TestGenerator.Gen: row is not set"},
        {"a short path", scene("content/builtins"),
         "W: TestGenerator.Gen: path \"content/builtins\" is shorter than the 17 characters of \"content/builtins/\"; "
         "no row is made"},
        {"no such folder", scene("content/builtins/absent"),
         "W: TestGenerator.Gen: path \"content/builtins/absent\" names no folder; no row is made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Papers p;
        // A good paper is present, so an empty result is due to the scene and not to a lack of
        // papers.
        p.paper("Test2019-Mars-b-Pjesa1-2019", {"01.png"});
        p.load(c.scene);
        p.gen();
        EXPECT_TRUE(p.rows().empty());
        // Compares the whole warning list, so a second warning or any extra wording fails too.
        EXPECT_EQ(p.t.warnings(), (std::vector<std::string>{c.warning}));
    }
}
