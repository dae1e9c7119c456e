// A lesson row whose pack is downloaded: the first press with a working server, every way a
// download can fail, a save folder that cannot be made, and a second press from memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "packs/EntryWorld.h"
#include "packs/PhotoLoad.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const std::string kRow = lesson_row("Row", R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"})");
const char* kRowPath = "/App/Lessons/B/Box/Scroll/List/Row";

std::vector<std::string> names(const std::vector<platform::Image>& images) {
    std::vector<std::string> out;
    for (const auto& i : images) out.push_back(i.name());
    return out;
}

// Presses the lesson row and returns the log lines the press wrote, without the web client's
// own warnings about failed requests.
std::vector<std::string> press_row(EntryWorld& w) {
    std::size_t from = w.mark();
    w.press<PhotoLoad>(kRowPath, &PhotoLoad::LoadPhotos);
    std::vector<std::string> lines = w.since(from);
    std::erase_if(lines, [](const std::string& l) { return l.rfind("W: Web request for ", 0) == 0; });
    return lines;
}

}  // namespace

TEST(PhotoLoad, FirstPressDownloadsSavesAndImportsOnceThenTheSecondImportsFromMemory) {
    EntryWorld w(kRow);
    const std::string pack = pack_bytes(lesson_pack({"001", "002", "1"}, "1#2"));
    w.server.route("/packs/Matematike/m1", Reply::ok(pack));
    const float spacing = w.menu_spacing();
    EXPECT_EQ(w.get<PhotoLoad>(kRowPath).config_url, w.base_url()) << "the fetch at creation delivered it";

    const fs::path saved = w.cache() / "Matematike" / "m1.vexa3d";
    std::string shown = saved.string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_EQ(press_row(w), (std::vector<std::string>{"I: Failed to load DataCrate!",
                                                      "I: " + w.base_url() + "Matematike/m1", "I: Success",
                                                      "I: Saved Data to: " + shown}));
    EXPECT_EQ(read_file(saved), pack);
    EXPECT_FALSE(fs::exists(saved.string() + ".part"));
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1);

    auto& viewer = w.get<PhotoManager>("/App/LessonScreen");
    EXPECT_EQ(names(viewer.Images), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(names(viewer.Answers), std::vector<std::string>{"1"});
    EXPECT_EQ(viewer.math, 1);
    EXPECT_EQ(viewer.missingPoints, std::vector<std::int32_t>{2});
    EXPECT_EQ(viewer.title, "Funksionet");
    EXPECT_EQ(viewer.group, "B");
    EXPECT_EQ(viewer.titleSprite.name(), "title");
    EXPECT_EQ(w.get<platform::TextLabel>("/App/LessonScreen/Counter").text, "1 / 2");
    EXPECT_EQ(w.get<platform::TextLabel>("/App/LessonScreen/Group").text, "Grupi B");
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_FALSE(w.active("/App/Lessons"));
    EXPECT_TRUE(w.active("/App/LessonScreen"));
    EXPECT_FALSE(w.active("/App/Notice"));
    // One import: the loading task closes the panels once, and so does UselessManager.Button.
    EXPECT_NEAR(w.menu_spacing(), spacing + 0.02f, 1e-4);

    // Second press: from memory, even with the cached file gone and the server down.
    fs::remove(saved);
    w.server.route("/packs/Matematike/m1", Reply::with_status(503, "down"));
    w.at("/App/Lessons").set_active(true);
    w.at("/App/LessonScreen").set_active(false);
    viewer.i = 1;
    EXPECT_EQ(press_row(w), std::vector<std::string>{});
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1);
    EXPECT_EQ(viewer.i, 0) << "the lesson started again";
    EXPECT_TRUE(w.active("/App/LessonScreen"));
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_NEAR(w.menu_spacing(), spacing + 0.04f, 1e-4);
}

TEST(PhotoLoad, AFailedDownloadHidesTheOverlayImportsNothingAndLeavesNoFileBehind) {
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> after_address;  // log lines after the address
        bool notice;
    };
    const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" + std::string(100, 'x');
    const std::vector<Case> cases = {
        {"error status", Reply::with_status(404, "<html>missing</html>"),
         {"I: Error while Downloading Data: HTTP status 404"}, false},
        {"closed mid-body", Reply::raw(cut), {"I: Error while Downloading Data: "}, false},
        // A completed answer that is no pack: saved, refused, removed, and the student told.
        {"not a pack", Reply::ok("this is not a zip archive"),
         {"I: Success", "I: Saved Data to: ", "W: Pack ", "I: Failed to load DataCrate!"}, true},
        {"empty body", Reply::ok(""), {"I: Success", "I: Saved Data to: ", "W: Pack ", "I: Failed to load DataCrate!"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryWorld w(kRow);
        w.server.route("/packs/Matematike/m1", c.reply);
        const float spacing = w.menu_spacing();

        std::vector<std::string> lines = press_row(w);
        ASSERT_EQ(lines.size(), 2 + c.after_address.size()) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "I: Failed to load DataCrate!");
        EXPECT_EQ(lines[1], "I: " + w.base_url() + "Matematike/m1");
        for (std::size_t k = 0; k < c.after_address.size(); ++k)
            EXPECT_EQ(lines[2 + k].rfind(c.after_address[k], 0), 0u) << lines[2 + k];
        const std::string& last = c.after_address.back();
        if (last.back() == ' ') {
            EXPECT_GT(lines.back().size(), last.size()) << "the error text follows";
        }

        // One download a press; a body cut short is asked for again within it, up to three retries.
        const int requests = std::string(c.what) == "closed mid-body" ? 4 : 1;
        EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), requests) << "one download a press";
        EXPECT_FALSE(fs::exists(w.cache() / "Matematike" / "m1.vexa3d"));
        EXPECT_FALSE(fs::exists(w.cache() / "Matematike" / "m1.vexa3d.part"));
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_TRUE(w.active("/App/Lessons"));
        EXPECT_FALSE(w.active("/App/LessonScreen"));
        EXPECT_FLOAT_EQ(w.menu_spacing(), spacing) << "the panels stay as they were";
        EXPECT_TRUE(w.get<PhotoManager>("/App/LessonScreen").Images.empty());
        EXPECT_EQ(w.active("/App/Notice"), c.notice);
        if (c.notice) {
            EXPECT_EQ(w.get<platform::TextLabel>("/App/Notice/Text").text, "Materiali nuk u hap. Provo përsëri më vonë.");
        }
    }
}

TEST(PhotoLoad, OfflineOrWithoutABaseUrlTheRequestFailsAtNetworkLevel) {
    // Port 9 (discard) refuses on loopback; an empty base URL leaves a bare pack name.
    for (const std::string& base : {std::string("http://127.0.0.1:9/"), std::string()}) {
        SCOPED_TRACE(base);
        EntryWorld w(kRow, base);
        std::vector<std::string> lines = press_row(w);
        ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "I: Failed to load DataCrate!");
        EXPECT_EQ(lines[1], "I: " + base + "Matematike/m1");
        EXPECT_EQ(lines[2].rfind("I: Error while Downloading Data: ", 0), 0u);
        EXPECT_GT(lines[2].size(), std::string("I: Error while Downloading Data: ").size());
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_FALSE(w.active("/App/Notice"));
        EXPECT_FALSE(w.active("/App/LessonScreen"));
    }
}

TEST(PhotoLoad, ASaveThatCannotMakeItsFolderOrWriteItsFileTellsTheStudentAndDownloadsOnce) {
    {
        SCOPED_TRACE("a file where the folder should be");
        EntryWorld w(kRow);
        w.server.route("/packs/Matematike/m1", Reply::ok(pack_bytes(lesson_pack({"001"}))));
        write_file(w.cache() / "Matematike", std::string("in the way"));
        std::vector<std::string> lines = press_row(w);
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[2], "I: Success");
        EXPECT_EQ(lines[3].rfind("W: Could not create the folder", 0), 0u) << lines[3];
        EXPECT_EQ(read_file(w.cache() / "Matematike"), "in the way");
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_TRUE(w.active("/App/Notice"));
        EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1);
    }
    {
        SCOPED_TRACE("a folder where the file should be");
        EntryWorld w(kRow);
        w.server.route("/packs/Matematike/m1", Reply::ok(pack_bytes(lesson_pack({"001"}))));
        fs::create_directories(w.cache() / "Matematike" / "m1.vexa3d");
        std::vector<std::string> lines = press_row(w);
        std::string shown = (w.cache() / "Matematike" / "m1.vexa3d").string();
        std::replace(shown.begin(), shown.end(), '/', '\\');
        // The folder in the way does not open as a pack either, before and after the download.
        auto success = std::find(lines.begin(), lines.end(), "I: Success");
        ASSERT_EQ(std::distance(success, lines.end()), 6) << ::testing::PrintToString(lines);
        EXPECT_EQ(success[1], "W: Failed To Save Data to: " + shown);
        EXPECT_EQ(success[2].rfind("W: Error: Could not replace", 0), 0u) << success[2];
        EXPECT_EQ(success[3].rfind("W: Pack ", 0), 0u) << success[3];
        EXPECT_EQ(success[4], "I: Failed to load DataCrate!");
        EXPECT_EQ(success[5].rfind("W: Could not remove", 0), 0u) << "a folder is not removed: " << success[5];
        EXPECT_TRUE(fs::is_directory(w.cache() / "Matematike" / "m1.vexa3d"));
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_TRUE(w.active("/App/Notice"));
        EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1) << "no second download";
    }
}

TEST(PhotoLoad, CachedPackOpensWithoutARequestAndABrokenMenuTreeStopsTheImport) {
    EntryWorld w(kRow);
    fs::create_directories(w.cache() / "Matematike");
    write_pack_or_fail(w.cache() / "Matematike" / "m1.vexa3d", lesson_pack({"001", "002"}));

    // A row right under the lessons list has no ancestor 5: the import stops before the title,
    // with a line that says why, and the overlay stays up.
    platform::SceneObject& shallow = w.t->runtime.scene().create("Shallow", &w.at("/App/Lessons"));
    auto& entry = shallow.add<PhotoLoad>();
    entry.Folder = "Matematike";
    entry.Name = "m1";
    std::size_t from = w.mark();
    w.press<PhotoLoad>("/App/Lessons/Shallow", &PhotoLoad::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{"W: PhotoLoad.load: the menu row has no ancestor 5"});
    EXPECT_TRUE(w.active("/App/Loading/Overlay"));
    EXPECT_FALSE(w.active("/App/LessonScreen"));
    w.at("/App/Loading/Overlay").set_active(false);

    EXPECT_EQ(press_row(w), std::vector<std::string>{}) << "read from the pack cache";
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 0);
    EXPECT_TRUE(w.active("/App/LessonScreen"));
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
}

// A pack with no pages opens no blank lesson: refused as a pack that does not open, removed from
// the pack cache after its download, so the next press downloads again.
TEST(PhotoLoad, APackWithNoPagesIsRefusedAndLeavesThePackCache) {
    EntryWorld w(kRow);
    const fs::path saved = w.cache() / "Matematike" / "m1.vexa3d";
    std::string shown = saved.string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    const std::string no_pages = "W: Pack " + saved.string() + " not loaded: the pack has no pages";
    const std::string empty = pack_bytes({{"pikat.txt", bytes_of("1#2"), false}});
    // Cached from an earlier download, and still what the server has.
    fs::create_directories(saved.parent_path());
    write_file(saved, empty);
    w.server.route("/packs/Matematike/m1", Reply::ok(empty));

    EXPECT_EQ(press_row(w), (std::vector<std::string>{no_pages, "I: Failed to load DataCrate!",
                                                      "I: " + w.base_url() + "Matematike/m1", "I: Success",
                                                      "I: Saved Data to: " + shown, no_pages,
                                                      "I: Failed to load DataCrate!"}));
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(w.active("/App/Notice"));
    EXPECT_EQ(w.get<platform::TextLabel>("/App/Notice/Text").text, "Materiali nuk u hap. Provo përsëri më vonë.");
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_FALSE(w.active("/App/LessonScreen"));
    EXPECT_TRUE(w.get<PhotoManager>("/App/LessonScreen").Images.empty());

    // The server has the pages now: the next press downloads them and the lesson opens.
    w.server.route("/packs/Matematike/m1", Reply::ok(pack_bytes(lesson_pack({"001", "002"}))));
    EXPECT_EQ(press_row(w), (std::vector<std::string>{"I: Failed to load DataCrate!",
                                                      "I: " + w.base_url() + "Matematike/m1", "I: Success",
                                                      "I: Saved Data to: " + shown}));
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 2);
    EXPECT_EQ(names(w.get<PhotoManager>("/App/LessonScreen").Images), (std::vector<std::string>{"001", "002"}));
    EXPECT_TRUE(w.active("/App/LessonScreen"));
}

// A pack larger than the web client's reading blocks, sent without a length: what the lesson
// opens from is the file as the server sent it, and no partial file stays beside it.
TEST(PhotoLoad, ALargePackSentWithoutALengthIsSavedWholeAndOpens) {
    EntryWorld w(kRow);
    std::vector<engine::PackEntry> entries = lesson_pack({"001", "002"});
    std::vector<unsigned char> filler(std::size_t{3} << 20);
    std::uint32_t x = 1;
    for (auto& b : filler) b = static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24);
    entries.push_back({"extra.bin", filler, false});
    const std::string pack = pack_bytes(entries);
    w.server.route("/packs/Matematike/m1", Reply::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + pack));

    const fs::path saved = w.cache() / "Matematike" / "m1.vexa3d";
    std::vector<std::string> lines = press_row(w);
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[3].rfind("I: Saved Data to: ", 0), 0u) << lines[3];
    EXPECT_TRUE(read_file(saved) == pack) << "the saved file differs from what was sent";
    EXPECT_FALSE(fs::exists(saved.string() + ".part"));
    EXPECT_EQ(names(w.get<PhotoManager>("/App/LessonScreen").Images), (std::vector<std::string>{"001", "002"}));
    EXPECT_TRUE(w.active("/App/LessonScreen"));
}
