// The lesson importer: the page split by name length, the points file's guarded step, and the
// overlay of the two lesson entries.
#include <gtest/gtest.h>

#include "engine/PageText.h"
#include "packs/EntryWorld.h"
#include "packs/a123.h"
#include "screens/PhotoManager.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* kList = "/App/Lessons/B/Box/Scroll/List/";

// Keeps the order of the images, so the comparisons below check order as well as membership.
std::vector<std::string> names(const std::vector<platform::Image>& images) {
    std::vector<std::string> out;
    for (const auto& i : images) out.push_back(i.name());
    return out;
}

}  // namespace

TEST(LessonImport, SplitsPagesFromHelpPagesByNameLengthInThePacksOrder) {
    // Folder and Name together give the file "Mesime/a1" in the package folder, with no extension
    // added.
    EntryWorld w(lesson_row("Row", R"({"type": "a123", "Folder": "Mesime", "Name": "a1"})"));
    fs::create_directories(w.packages / "Mesime");
    // The names are out of order on purpose. Three characters make a page and one or two a help
    // page, whatever the number says: "100" is a page and "99" is not. "002" staying ahead of
    // "001" shows that neither list is sorted.
    write_pack_or_fail(w.packages / "Mesime" / "a1", lesson_pack({"002", "1", "001", "99", "100", "2"}));
    w.press<a123>(std::string(kList) + "Row", &a123::LoadPhotos);
    auto& viewer = w.get<PhotoManager>("/App/LessonScreen");
    EXPECT_EQ(names(viewer.Images), (std::vector<std::string>{"002", "001", "100"}));
    EXPECT_EQ(names(viewer.Answers), (std::vector<std::string>{"1", "99", "2"}));
    EXPECT_EQ(viewer.title, "Funksionet");
    EXPECT_EQ(viewer.group, "B");
    EXPECT_TRUE(w.active("/App/LessonScreen"));
    EXPECT_FALSE(w.active("/App/Lessons"));
}

// The text reads as a base number, a "#" and a comma-separated list. The two parts are taken in
// turn: a bad base leaves both fields alone, while a good base is kept even when the list after it
// fails.
TEST(LessonImport, APointsFileThatDoesNotReadKeepsWhatThePreviousLessonLeft) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: no "pikat.txt" in the pack
        std::int32_t math;
        std::vector<std::int32_t> missingPoints;
    };
    const std::vector<std::int32_t> before = {9};
    // "5#3,7" gives math 5 and the list {3, 7}. In "5#3,seven" the 3 is readable, yet the old {9}
    // stays, so a list is taken whole or not at all.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, 77, before},
        {"base not an integer", "x#3,7", 77, before},
        {"no #", "5", 5, before},
        {"# at the very end", "5#", 5, before},
        {"trailing comma", "5#3,", 5, before},
        {"non-integer piece", "5#3,seven", 5, before},
        {"well formed", "5#3,7", 5, {3, 7}},
        {"after a second #", "5#3,7#9", 5, {3, 7}},
        {"white space and a final line break", " 5 #\t3 , 7 \n", 5, {3, 7}},
    };
    std::string rows;
    // Each case has its own row and pack file, so none opens with a pack that an earlier press has
    // already read.
    for (std::size_t k = 0; k < cases.size(); ++k)
        rows += (k ? "," : "") + lesson_row("L" + std::to_string(k), R"({"type": "a123", "Folder": "Mesime", "Name": "p)" +
                                                                     std::to_string(k) + R"("})");
    EntryWorld w(rows);
    fs::create_directories(w.packages / "Mesime");
    auto& viewer = w.get<PhotoManager>("/App/LessonScreen");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        write_pack_or_fail(w.packages / "Mesime" / ("p" + std::to_string(k)), lesson_pack({"001", "002"}, c.text));
        // The cases share one viewer. Without this reset a 5 from one case would carry into the
        // next, and leftover images could pass for an import.
        viewer.math = 77;
        viewer.missingPoints = before;
        viewer.Images.clear();
        std::size_t from = w.mark();
        w.press<a123>(std::string(kList) + "L" + std::to_string(k), &a123::LoadPhotos);
        EXPECT_EQ(w.since(from), std::vector<std::string>{}) << "guarded: no line";
        EXPECT_EQ(viewer.math, c.math);
        EXPECT_EQ(viewer.missingPoints, c.missingPoints);
        EXPECT_EQ(viewer.Images.size(), 2u) << "the import went on";
        EXPECT_TRUE(w.active("/App/LessonScreen"));
    }
}

TEST(LessonImport, APageTextAssetChangesNothingTheLessonOpensWith) {
    // The asset is a .json text asset beside the pages: neither an image nor the points file.
    EntryWorld w(lesson_row("Plain", R"({"type": "a123", "Folder": "Mesime", "Name": "plain"})") + "," +
                 lesson_row("Read", R"({"type": "a123", "Folder": "Mesime", "Name": "read"})"));
    fs::create_directories(w.packages / "Mesime");
    const std::vector<std::string> pages = {"001", "1", "002", "2"};
    write_pack_or_fail(w.packages / "Mesime" / "plain", lesson_pack(pages, "1#2"));
    auto with_text = lesson_pack(pages, "1#2");
    std::vector<engine::PageTextPage> text;
    // Selects the page images and skips "pikat.txt"; each page gets one made-up piece of text.
    for (const auto& e : with_text)
        if (e.store) text.push_back({e.name, 8, 8, {{"Ekuacionet", 1, 1, 6, 3, 0}}});
    const std::string asset = engine::write_page_text(text);
    with_text.push_back({engine::page_text_entry, bytes_of(asset), false});
    write_pack_or_fail(w.packages / "Mesime" / "read", with_text);

    auto& viewer = w.get<PhotoManager>("/App/LessonScreen");
    struct Seen {
        std::vector<std::string> images, answers, log;
        std::int32_t math;
        std::vector<std::int32_t> missing;
    };
    // Clears the viewer first, so the second opening cannot pass on what the first one left, then
    // returns what this opening alone produced.
    auto open = [&](const std::string& row) {
        viewer.Images.clear();
        viewer.Answers.clear();
        viewer.math = 0;
        viewer.missingPoints.clear();
        const std::size_t from = w.mark();
        w.press<a123>(std::string(kList) + row, &a123::LoadPhotos);
        return Seen{names(viewer.Images), names(viewer.Answers), w.since(from), viewer.math, viewer.missingPoints};
    };
    // The pack without the asset is opened first and serves as the reference for the other.
    const Seen plain = open("Plain"), read = open("Read");
    EXPECT_EQ(plain.images, (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(read.images, plain.images);
    EXPECT_EQ(read.answers, plain.answers);
    EXPECT_EQ(read.log, plain.log);
    // From "1#2": the base is 1. The viewer was set to 0 before the press, so the value comes from
    // this pack.
    EXPECT_EQ(read.math, 1);
    EXPECT_EQ(read.missing, plain.missing);
}
