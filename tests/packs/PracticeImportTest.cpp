// The practice importers of LocalFiles and Load: every image of the pack and the row's answer
// data into the practice test at its first page, the page view shown, the test not started, the
// screen brought forward on "ushtro-kuizi"; and the stop when the test has no page view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PageText.h"
#include "packs/EntryWorld.h"
#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "platform/SceneObject.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/ImageView.h"
#include "screens/PhotoTest.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const char* kList = "/App/Lessons/B/Box/Scroll/List/";
const char* kUri = "https://h/v0/b/app/o/Teste%2FMat%2Fp1?alt=media&token=x";

std::vector<std::string> names(const std::vector<platform::Image>& images) {
    std::vector<std::string> out;
    for (const auto& i : images) out.push_back(i.name());
    return out;
}

// A shipped practice pack for a Load row in the folder "praktike".
void ship(EntryWorld& w, const std::vector<std::string>& pages) {
    fs::create_directories(w.packages / "praktike");
    write_pack_or_fail(w.packages / "praktike" / "Mat%2Fp1", lesson_pack(pages, "3#1"));
}

std::string panels_state(EntryWorld& w) { return w.get<platform::AnimationController>("/App/Nav").current_state(); }

}  // namespace

TEST(PracticeImport, LoadWithoutNrQuesFillsThePracticeTestWithTwentyAndDoesNotStartIt) {
    EntryWorld w(lesson_row("Row", std::string(R"({"type": "Load", "folder": "praktike", "mUri": ")") + kUri +
                                       R"(", "urdu": "1A,2B,3C", "missing": [2]})"));
    ship(w, {"001", "1", "x1"});
    auto& test = w.get<PhotoTest>("/App/PracticeScreen");
    test.i = 2;
    const std::size_t from = w.mark();
    w.press<Load>(std::string(kList) + "Row", &Load::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{});
    // Every image is a question page, short names too, in the pack's order.
    EXPECT_EQ(names(test.pytjet), (std::vector<std::string>{"001", "1", "x1"}));
    EXPECT_EQ(test.urdu, "1A,2B,3C");
    EXPECT_EQ(test.nrQues, 20);
    EXPECT_FALSE(test.isShqip);  // the row's flag over the screen's
    EXPECT_EQ(test.i, 0);
    EXPECT_EQ(test.missingPoints, std::vector<std::int32_t>{2});
    EXPECT_TRUE(test.PytjaImage->object().active_self());
    EXPECT_EQ(panels_state(w), "ushtro-kuizi");
    // Not started: no letters read, no page put on the view.
    EXPECT_TRUE(test.pergjigjet.empty());
    EXPECT_FALSE(test.PytjaImage->image);
    EXPECT_TRUE(test.test2.empty());
}

TEST(PracticeImport, LocalFilesKeepsTheDrawSizeAndModeOfTheTest) {
    EntryWorld w(lesson_row("Shipped", std::string(R"({"type": "Load", "folder": "praktike", "mUri": ")") + kUri +
                                           R"(", "nrQues": 7, "isShqip": true, "urdu": "A"})") +
                 "," + lesson_row("Downloaded", R"({"type": "LocalFiles", "urdu": "1D,2C", "missing": [0, 1]})"));
    ship(w, {"001", "002"});
    const std::string link = "/v0/b/app/o/Teste%2Fprova9?alt=media";
    w.server.route(link, Reply::ok(pack_bytes(lesson_pack({"p1", "p2", "p3"}))));
    w.get<LocalFiles>(std::string(kList) + "Downloaded").mUri = w.server.url(link);
    auto& test = w.get<PhotoTest>("/App/PracticeScreen");

    w.press<Load>(std::string(kList) + "Shipped", &Load::LoadPhotos);
    test.isShqip = false;  // as if the scene had changed it since
    test.nrQues = 9;
    w.press<LocalFiles>(std::string(kList) + "Downloaded", &LocalFiles::Load);
    EXPECT_EQ(names(test.pytjet), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(test.urdu, "1D,2C");
    EXPECT_EQ(test.missingPoints, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(test.nrQues, 9);
    EXPECT_FALSE(test.isShqip);
    EXPECT_EQ(panels_state(w), "ushtro-kuizi");

    // The values a Load row wrote stay for a LocalFiles paper opened after it.
    w.press<Load>(std::string(kList) + "Shipped", &Load::LoadPhotos);
    w.press<LocalFiles>(std::string(kList) + "Downloaded", &LocalFiles::Load);
    EXPECT_EQ(test.nrQues, 7);
    EXPECT_TRUE(test.isShqip);
    EXPECT_EQ(names(test.pytjet), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST(PracticeImport, StopsAtTheStepThatMissesAPartOfTheScene) {
    EntryWorld w(lesson_row("Row", std::string(R"({"type": "Load", "folder": "praktike", "mUri": ")") + kUri +
                                       R"(", "urdu": "A,B", "missing": [1]})"));
    ship(w, {"001", "002"});
    auto& test = w.get<PhotoTest>("/App/PracticeScreen");
    platform::ImageView* page = test.PytjaImage;

    // Without its page image view: the pages and key are written, the rest is not.
    test.PytjaImage = nullptr;
    std::size_t from = w.mark();
    w.press<Load>(std::string(kList) + "Row", &Load::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{"W: Load.load: the practice test's PytjaImage is not set"});
    EXPECT_EQ(test.pytjet.size(), 2u);
    EXPECT_EQ(test.urdu, "A,B");
    EXPECT_TRUE(test.missingPoints.empty());
    EXPECT_EQ(panels_state(w), "idle");

    // With it back, the same press completes the import from memory.
    test.PytjaImage = page;
    from = w.mark();
    w.press<Load>(std::string(kList) + "Row", &Load::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{});
    EXPECT_EQ(test.missingPoints, std::vector<std::int32_t>{1});
    EXPECT_EQ(panels_state(w), "ushtro-kuizi");
}

TEST(PracticeImport, APageTextAssetIsNoQuestionPage) {
    // Every image of a practice pack is a question page; the page-text asset is no image.
    EntryWorld w(lesson_row("Row", std::string(R"({"type": "Load", "folder": "praktike", "mUri": ")") + kUri +
                                       R"(", "urdu": "1A,2B"})"));
    fs::create_directories(w.packages / "praktike");
    auto entries = lesson_pack({"001", "1", "x1"}, "3#1");
    const std::string asset =
        engine::write_page_text({{"001.png", 8, 8, {{"Pitagora", 0, 0, 8, 4, 0}}}, {"1.png", 8, 8, {}}});
    entries.push_back({engine::page_text_entry, bytes_of(asset), false});
    write_pack_or_fail(w.packages / "praktike" / "Mat%2Fp1", entries);
    auto& test = w.get<PhotoTest>("/App/PracticeScreen");
    const std::size_t from = w.mark();
    w.press<Load>(std::string(kList) + "Row", &Load::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{});
    EXPECT_EQ(names(test.pytjet), (std::vector<std::string>{"001", "1", "x1"}));
    EXPECT_EQ(test.urdu, "1A,2B");
    EXPECT_EQ(panels_state(w), "ushtro-kuizi");
}
