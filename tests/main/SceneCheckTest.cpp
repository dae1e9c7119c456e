// provim-author check through the program: a small scene with a lesson, a quiz, an exam paper
// and a practice test row, each over a real pack, and an exam paper and a practice test with
// built-in pages; every broken variant is caught with its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"
#include "support/TestRuntime.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A template, not yet JSON: run() puts a case's values in place of ANSWERS, MISSING, SOLUTIONS and
// KEY. The six rows lie under /Menu, and their paths there are what the expected messages name. In
// the addresses %2F stands for a slash, so the paper's ends in provime/p1, the place under the
// package folder where run() writes its pack.
const char* kScene = R"({"objects": [
  {"name": "Menu", "children": [
    {"name": "Lesson", "components": [{"type": "a123", "Folder": "mesime", "Name": "l1"}]},
    {"name": "Quiz", "components": [{"type": "QuizLoad", "name": "q1", "answers": ANSWERS,
                                     "missing_points": MISSING}]},
    {"name": "Paper", "components": [{"type": "FilesSet", "mUri": "https://h/o/provim%2Fprovime%2Fp1?alt=media"}]},
    {"name": "Practice", "components": [{"type": "Load", "mUri": "https://h/o/praktika%2Fpr1?alt=media",
                                         "folder": "praktika", "urdu": "1A,2B,3C", "missing": []}]},
    {"name": "Held", "components": [{"type": "PytjetHolder", "math": 1,
      "Pytjet": ["papers/x/004", "papers/x/003", "papers/x/002", "papers/x/001"], "Zgjidhjet": SOLUTIONS}]},
    {"name": "HeldPractice", "components": [{"type": "Holder", "Pytjet": ["papers/h/01", "papers/h/02"],
      "pergjigjet": KEY}]}]}
]})";

using Entries = std::vector<engine::PackEntry>;

// The extension is added here, so page("3") makes the entry "3.jpg", and that full name is what
// drop() needs.
engine::PackEntry page(const std::string& name) {
    return {name + ".jpg", jpeg_image(16, 16, {90, 90, 90, 255}), true, 0};
}

// The content as an author would make it: every row passes.
struct Content {
    // Fifteen answers and the two places in `missing` make up the quiz's 17 pages. Cases that
    // change one of these without the others upset that sum.
    std::string answers = "\"1A,2B,3C,4D,5A,6B,7C,8D,9A,10B,11C,12D,13A,14B,15C\"";
    // Counted from 0: 0 is page 001 and 16 is page 017. The first answer therefore belongs to page
    // 002 and the fifteenth to page 016.
    std::string missing = "[0, 16]";
    // Pages 001 to 004 find help (or solution) pages 1 to 4 with "1#99"; 1 is left out, as a
    // cover has none.
    Entries lesson = {page("001"), page("002"), page("003"), page("004"), page("2"), page("3"), page("4"),
                      {"pikat.txt", bytes_of("1#99"), false, 0}};
    Entries quiz;
    // A copy of its own, so breaking the paper leaves the lesson whole. Members are initialised in
    // the order they are declared, so this has to stay below `lesson`.
    Entries paper = lesson;
    // Three pages for the three answers "1A,2B,3C" that the scene template holds for this row.
    Entries practice = {page("001"), page("002"), page("003")};
    // The built-in rows' solutions and key.
    std::string solutions = "[\"papers/x/z/2\", \"papers/x/z/3\", \"papers/x/z/4\"]";
    std::string key = "\"1A,2B\"";

    Content() {
        // Pads to three digits: 9 gives "009" and 10 gives "010". Names up to 99 would come out
        // right.
        for (int i = 1; i <= 17; ++i) quiz.push_back(page((i < 10 ? "00" : "0") + std::to_string(i)));
    }
};

// A JPEG whose last bytes are gone: its header reads, its scan ends early.
std::vector<unsigned char> cut_jpeg() {
    std::vector<unsigned char> bytes = jpeg_image(256, 256, {120, 60, 30, 255});
    bytes.resize(bytes.size() - 40);
    return bytes;
}

void drop(Entries& entries, const std::string& name) {
    // A name that matches nothing changes nothing, and the case would then fail for lack of its
    // expected message.
    std::erase_if(entries, [&](const engine::PackEntry& e) { return e.name == name; });
}

// A check of one scene in a temporary folder of its own, which goes when the object does. The
// built-in images come from the test runtime's folder instead.
struct CheckRun {
    TestRuntime t;
    fs::path dir = make_temp_dir("scene-check");
    ~CheckRun() { fs::remove_all(dir); }

    Outcome run(const Content& c) {
        for (const char* folder : {"package/mesime", "package/provime", "package/praktika", "data/AssetData/ushtro"})
            fs::create_directories(dir / folder);
        write_pack_or_fail(dir / "package" / "mesime" / "l1", c.lesson);
        // An empty paper means that no pack is written at all, which is how the "pack not found"
        // case is made. The folder for it still exists.
        if (!c.paper.empty()) write_pack_or_fail(dir / "package" / "provime" / "p1", c.paper);
        write_pack_or_fail(dir / "package" / "praktika" / "pr1", c.practice);
        // The quiz is in the pack cache, where its press looks first.
        write_pack_or_fail(dir / "data" / "AssetData" / "ushtro" / "q1.vexa3d", c.quiz);
        // The template is copied and filled in. Each number is the length of the word replaced; if
        // a word were gone from the template, find would give npos and replace would throw.
        std::string scene = kScene;
        scene.replace(scene.find("ANSWERS"), 7, c.answers);
        scene.replace(scene.find("MISSING"), 7, c.missing);
        scene.replace(scene.find("SOLUTIONS"), 9, c.solutions);
        scene.replace(scene.find("KEY"), 3, c.key);
        // All nine images are written whatever the case. A case that shortens `solutions` thus
        // tests a page left out of the row's list, not a file missing from disk.
        for (const char* image : {"papers/x/001", "papers/x/002", "papers/x/003", "papers/x/004", "papers/x/z/2",
                                  "papers/x/z/3", "papers/x/z/4", "papers/h/01", "papers/h/02"})
            write_file(t.builtins / (std::string(image) + ".png"), png_image(8, 8, {9, 9, 9, 255}));
        write_file(dir / "scene.json", scene);
        return run_program(std::string(PROVIM_AUTHOR_BINARY) + " check " + (dir / "scene.json").string() +
                           " --data-dir " + (dir / "data").string() + " --package-dir " + (dir / "package").string() +
                           " --builtins " + t.builtins.string());
    }
};

}  // namespace

TEST(SceneCheck, ContentThatWorksPassesWithASummary) {
    CheckRun r;
    Outcome o = r.run(Content());
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_NE(o.out.find("6 rows checked: 0 errors, 0 warnings"), std::string::npos) << o.out;
    // The summary itself contains "0 errors", so the search is for the word with the slash that
    // starts a row's path.
    EXPECT_EQ(o.out.find("error /"), std::string::npos) << o.out;
}

TEST(SceneCheck, EachBrokenFixtureIsCaughtWithItsRowPath) {
    // `breaks` changes content that would otherwise pass, and `line` is the start of the message
    // expected for it, beginning with its severity.
    struct Case {
        const char* what;
        std::function<void(Content&)> breaks;
        std::string line;
    };
    // The quiz cases work on the sum of 17: 14 + 2 is 16, one short, and 16 + 2 is 18, one long.
    // Index 17 is outside because the pages run from 0 to 16. With [0, 1] the sum still holds, but
    // the answers now cover pages 003 to 017, so the last page has a question; that is a warning.
    const std::vector<Case> cases = {
        {"missing help page", [](Content& c) { drop(c.lesson, "3.jpg"); },
         "error /Menu/Lesson mesime/l1 page 003: no help page \"3\""},
        {"help page no page reaches", [](Content& c) { c.lesson.push_back(page("9")); },
         "error /Menu/Lesson mesime/l1 page 9: help page reached by no page"},
        {"short quiz key", [](Content& c) { c.answers = "\"1A,2B,3C,4D,5A,6B,7C,8D,9A,10B,11C,12D,13A,14B\""; },
         "error /Menu/Quiz ushtro/q1: the answer key is short: 14 entries and 2 missing points for 17 pages"},
        {"long quiz key", [](Content& c) { c.answers = "\"1A,2B,3C,4D,5A,6B,7C,8D,9A,10B,11C,12D,13A,14B,15C,16D\""; },
         "error /Menu/Quiz ushtro/q1: the answer key is long: 16 entries and 2 missing points for 17 pages"},
        {"bad letter", [](Content& c) { c.answers = "\"1A,2B,3C,4D,5A,6B,7C,8D,9A,10B,11C,12D,13A,14B,15E\""; },
         "error /Menu/Quiz ushtro/q1 page 016: answer \"E\" is not A, B, C, D or \" \""},
        {"points outside the pack", [](Content& c) { c.missing = "[0, 17]"; },
         "error /Menu/Quiz ushtro/q1: missing_points 17 is outside the pack's 17 pages"},
        {"question on the last page", [](Content& c) { c.missing = "[0, 1]"; },
         "warning /Menu/Quiz ushtro/q1 page 017: the last page holds a question that the random draw never asks"},
        {"truncated JPEG",
         [](Content& c) {
             // Index 2 is page 003, so this depends on the order in which the lesson's entries are
             // listed.
             c.lesson[2].bytes = cut_jpeg();
         },
         "error /Menu/Lesson mesime/l1 page 003: does not decode: JPEG data:"},
        {"solution missing", [](Content& c) { drop(c.paper, "3.jpg"); },
         "error /Menu/Paper provime/p1 page 003: no solution page \"3\""},
        {"practice key short", [](Content& c) { c.practice.push_back(page("004")); },
         "error /Menu/Practice praktika/pr1: the answer key has 3 entries for 4 pages and 0 without a question"},
        {"built-in solution missing", [](Content& c) { c.solutions = "[\"papers/x/z/2\", \"papers/x/z/4\"]"; },
         "error /Menu/Held - page 003: no solution page \"3\""},
        {"built-in practice key short", [](Content& c) { c.key = "\"1A\""; },
         "error /Menu/HeldPractice -: the answer key has 1 entries for 2 pages and 0 without a question"},
        {"pack not found", [](Content& c) { c.paper.clear(); }, "error /Menu/Paper provime/p1: no pack at "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CheckRun r;
        Content c;
        // Each case starts from new content, so faults don't add up from one case to the next.
        k.breaks(c);
        Outcome o = r.run(c);
        EXPECT_NE(o.out.find(k.line), std::string::npos) << o.out;
        // True when the expected line starts with "error". A warning alone must leave the exit
        // code at 0.
        const bool error = k.line.rfind("error", 0) == 0;
        EXPECT_EQ(o.code, error ? 1 : 0) << o.out;
        // The count stays at six even when one row is broken, so a fault in one row must not keep
        // the others from being checked.
        EXPECT_NE(o.out.find("6 rows checked: "), std::string::npos) << o.out;
    }
}

// The app opens no row on a pack without pages, and neither does the check.
TEST(SceneCheck, APackWithNoPagesDoesNotOpenForItsRow) {
    CheckRun r;
    Content c;
    // The pack is there and holds a text file but no image, unlike the case where no pack is
    // found.
    c.practice = {{"pikat.txt", bytes_of("1#2"), false, 0}};
    Outcome o = r.run(c);
    EXPECT_EQ(o.code, 1) << o.out;
    // The search stops before the pack's full path, as that starts with a temporary folder whose
    // name the test doesn't spell out.
    const std::size_t at = o.out.find("error /Menu/Practice praktika/pr1: ");
    ASSERT_NE(at, std::string::npos) << o.out;
    // Looks from the row's own message onwards, so the same words printed earlier for another row
    // would not count.
    EXPECT_NE(o.out.find("/package/praktika/pr1 does not open: the pack has no pages\n", at), std::string::npos)
        << o.out;
}

// The app still shows a JPEG cut short (the decoder's warning leaves most of a picture); the
// check's strict decode refuses it.
TEST(SceneCheck, AStrictDecodeRefusesAJpegCutShort) {
    const std::vector<unsigned char> bytes = cut_jpeg();
    engine::Pixels pixels;
    std::string why;
    // With the default limits, the image cut short still decodes.
    EXPECT_TRUE(engine::decode_image(bytes.data(), bytes.size(), pixels, why)) << why;
    engine::DecodeLimits strict;
    strict.strict = true;
    // The same bytes with the one flag changed, so the different result comes from strictness
    // alone. The reason is read right after this call, before the next one is handed `why` again.
    EXPECT_FALSE(engine::decode_image(bytes.data(), bytes.size(), pixels, why, strict));
    EXPECT_NE(why.find("JPEG data"), std::string::npos) << why;
    const std::vector<unsigned char> whole = jpeg_image(256, 256, {120, 60, 30, 255});
    // The uncut image passes the strict decode too, which ties the refusal above to the missing
    // bytes.
    EXPECT_TRUE(engine::decode_image(whole.data(), whole.size(), pixels, why, strict)) << why;
}
