// The exam-paper import of FilesSet on real shipped packs: the split by name length, the points
// file (present, absent, malformed), the first question page brought forward, and what stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packs/EntryWorld.h"
#include "packs/FilesSet.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoPytjet.h"
#include "support/PackFixtures.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

constexpr const char* kList = "/App/Lessons/B/Box/Scroll/List/";

// The paper's name stands between the last %2F and the query, with Mat before it, matching the Mat
// folder that ship() writes to.
std::string files_set(const std::string& paper) {
    return R"({"type": "FilesSet", "mUri": "https://h/v0/b/app/o/Teste%2FMat%2F)" + paper + R"(?alt=media"})";
}

std::vector<std::string> names(const std::vector<platform::Image>& images) {
    std::vector<std::string> out;
    for (const auto& i : images) out.push_back(i.name());
    return out;
}

// The world is declared before viewer because the reference is bound to a component inside it. A
// paper has to be shipped before open() presses its row.
struct PaperWorld {
    EntryWorld w;
    PhotoPytjet& viewer;

    explicit PaperWorld(const std::string& rows) : w(rows), viewer(w.get<PhotoPytjet>("/App/PaperScreen")) {}

    void ship(const std::string& paper, const std::vector<engine::PackEntry>& entries) {
        fs::create_directories(w.packages / "Mat");
        write_pack_or_fail(w.packages / "Mat" / paper, entries);
    }
    // Returns only the log lines written since the press began, so an empty list means the import
    // ran without a message.
    std::vector<std::string> open(const std::string& row) {
        std::size_t from = w.mark();
        w.press<FilesSet>(kList + row, &FilesSet::LoadPhotos);
        return w.since(from);
    }
    std::string panel_state() { return w.get<platform::AnimationController>("/App/Nav").current_state(); }
};

}  // namespace

// The three-character names become question pages and the shorter ones solutions, both in pack
// order. From "5#7,9" the base is 5 and missingPoints gets 7 and 9.
TEST(FilesSetImport, SplitsByNameLengthAndOpensAtTheFirstQuestionPage) {
    PaperWorld pw(lesson_row("P1", files_set("p1")));
    pw.ship("p1", lesson_pack({"1", "001", "x1", "002", "12"}, "5#7,9"));
    pw.viewer.i = 3;
    EXPECT_EQ(pw.open("P1"), std::vector<std::string>{});
    EXPECT_EQ(names(pw.viewer.pytjet), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(names(pw.viewer.zgjidhjet), (std::vector<std::string>{"1", "x1", "12"}));
    EXPECT_EQ(pw.viewer.math, 5);
    EXPECT_EQ(pw.viewer.missingPoints, (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(pw.viewer.i, 0);
    EXPECT_TRUE(pw.viewer.PytjaImage->object().active_self());
    EXPECT_EQ(pw.viewer.PytjaImage->image.name(), "001");
    EXPECT_EQ(pw.panel_state(), "testet-foto");
    EXPECT_FLOAT_EQ(pw.w.get<platform::ImageView>("/App/LoadingImg").fill, 1.0f);
}

// The base and the list are taken separately: "6#3," sets the base to 6 but drops the whole list,
// the 3 included, and keeps [50]. Without a readable base the list is ignored too, so "x#3" leaves
// 41 and [50].
TEST(FilesSetImport, PointsFileAbsentOrMalformedKeepsThePreviousNumbering) {
    struct Case {
        std::string what;
        std::optional<std::string> points;
        int math;
        std::vector<std::int32_t> missing;
    };
    // The viewer starts from the scene's numbering: 41 and [50].
    const std::vector<Case> cases = {
        {"no pikat.txt", std::nullopt, 41, {50}},
        {"a base without a list", "6", 6, {50}},
        {"a malformed list", "6#3,", 6, {50}},
        {"no base", "x#3", 41, {50}},
        {"complete", "2#3", 2, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case brings back the scene's 41 and [50]; a shared one would carry
        // numbering over, as the next test shows.
        PaperWorld pw(lesson_row("P2", files_set("p2")));
        // The only solution is named 41, so Help shows just in the two cases where the base stays
        // 41.
        pw.ship("p2", lesson_pack({"q01", "q02", "41"}, c.points));
        EXPECT_EQ(pw.open("P2"), std::vector<std::string>{});
        EXPECT_EQ(pw.viewer.math, c.math);
        EXPECT_EQ(pw.viewer.missingPoints, c.missing);
        EXPECT_EQ(pw.viewer.PytjaImage->image.name(), "q01");
        EXPECT_EQ(pw.w.active("/App/PaperScreen/Help"), c.math == 41) << "page 0 of base 41 opens solution 41";
    }
}

// The points outlive a paper: B has no points file, so A's base 1 and [2] stay, while A's solution
// is cleared, since B's names all have three characters.
TEST(FilesSetImport, ASecondPaperWithoutPointsInheritsTheFirstOnesAndOpensAtItsStart) {
    PaperWorld pw(lesson_row("A", files_set("a")) + ", " + lesson_row("B", files_set("b")));
    pw.ship("a", lesson_pack({"a01", "a02", "1"}, "1#2"));
    pw.ship("b", lesson_pack({"b01", "b02", "b03"}));
    EXPECT_EQ(pw.open("A"), std::vector<std::string>{});
    // Without this step an index of 0 after B would prove nothing, as A opens there too.
    pw.w.press<PhotoPytjet>("/App/PaperScreen", &PhotoPytjet::Next);
    EXPECT_EQ(pw.open("B"), std::vector<std::string>{});
    EXPECT_EQ(names(pw.viewer.pytjet), (std::vector<std::string>{"b01", "b02", "b03"}));
    EXPECT_TRUE(pw.viewer.zgjidhjet.empty());
    EXPECT_EQ(pw.viewer.math, 1);
    EXPECT_EQ(pw.viewer.missingPoints, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(pw.viewer.i, 0);
    EXPECT_EQ(pw.viewer.PytjaImage->image.name(), "b01");
}

TEST(FilesSetImport, StopsWhereTheViewerItsPageViewOrSwitcherIsMissing) {
    {
        PaperWorld pw(lesson_row("P", files_set("p")));
        pw.ship("p", lesson_pack({"001", "1"}));
        // The import stops only after the split: pytjet is already filled, but the panel has not
        // left idle.
        pw.viewer.PytjaImage = nullptr;
        EXPECT_EQ(pw.open("P"), std::vector<std::string>{"W: FilesSet.load: the paper viewer's PytjaImage is not set"});
        EXPECT_EQ(pw.viewer.i, 0);
        EXPECT_EQ(names(pw.viewer.pytjet), std::vector<std::string>{"001"});
        EXPECT_EQ(pw.panel_state(), "idle");
    }
    {
        PaperWorld pw(lesson_row("P", files_set("p")));
        pw.ship("p", lesson_pack({"001", "1"}));
        // viewer refers into this screen, so it must not be read after the destroy.
        pw.w.at("/App/PaperScreen").destroy();
        pw.w.t->runtime.idle(10);
        EXPECT_EQ(pw.open("P"), std::vector<std::string>{"W: Scene lookup found no PhotoPytjet"});
        EXPECT_EQ(pw.panel_state(), "idle");
    }
}
