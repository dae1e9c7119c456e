// The status line of a downloading row follows the pack cache: away until the pack has landed,
// on the phone after the download and in the next run of the app on the same data folder, and
// away again once a cached file that does not open has been removed.
#include <gtest/gtest.h>

#include "packs/EntryWorld.h"
#include "packs/LocalFiles.h"
#include "packs/PackStatus.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

constexpr const char* kLessons = "/App/Lessons/B/Box/Scroll/List/";
constexpr const char* kAway = "Shkarkohet herën e parë";
constexpr const char* kHere = "Në telefon";

std::string status_json(const std::string& row_path) {
    return R"({"type": "PackStatus", "Label": ")" + row_path + R"(/Subtitle", "Away": ")" + kAway +
           R"(", "Here": ")" + kHere + R"("})";
}

std::string subtitle_json() {
    return std::string(R"({"name": "Subtitle", "components": [{"type": "TextLabel", "text": ")") + kAway + R"("}]})";
}

// A lesson-list row with its entry, the status and the subtitle it writes.
std::string lesson_status_row(const std::string& name, const std::string& entry_json) {
    return R"({"name": ")" + name + R"(", "components": [)" + entry_json +
           R"(, {"type": "UselessManager", "go1": "/App/Lessons", "go2": "/App/LessonScreen"}, )" +
           status_json(kLessons + name) + R"(], "children": [)" + subtitle_json() + "]}";
}

// A quiz row as the quiz import reads it (title image, title), with the status and its subtitle.
std::string quiz_status_row(const std::string& name, const std::string& entry_json) {
    return R"({"name": ")" + name + R"(", "components": [)" + entry_json + ", " + status_json(kQuizList + name) +
           R"(], "children": [
        {"name": "Image", "rect": {}, "components": [{"type": "ImageView", "image": "title"}]},
        {"name": "Title", "components": [{"type": "TextLabel", "text": "Kuiz"}]}, )" +
           subtitle_json() + "]}";
}

enum class Kind { Lesson, Quiz, Practice };

struct Row {
    const char* what;
    Kind kind;
    std::string lessons, quizzes;  // the scene's rows
    std::string path;              // the row
    std::string served;            // where the server has the pack
    fs::path cached;               // the cache file, under "AssetData"
};

// The practice link is set on the entry again once the server's port is known; its link name,
// which names the cache file, is the same in the scene.
const char* kPracticeLink = "/o/Teste%2Fprova1?alt=media";

std::vector<Row> rows() {
    return {
        {"PhotoLoad", Kind::Lesson,
         lesson_status_row("Row", R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"})"), "",
         std::string(kLessons) + "Row", "/packs/Matematike/m1", fs::path("Matematike") / "m1.vexa3d"},
        {"QuizLoad", Kind::Quiz, "",
         quiz_status_row("Q", R"({"type": "QuizLoad", "name": "kimi1", "answers": "A,B,C"})"),
         std::string(kQuizList) + "Q", "/packs/ushtro/kimi1", fs::path("ushtro") / "kimi1.vexa3d"},
        {"LocalFiles", Kind::Practice,
         lesson_status_row("Row", std::string(R"({"type": "LocalFiles", "mUri": "http://scene.invalid)") +
                                      kPracticeLink + R"(", "urdu": "ABC"})"),
         "", std::string(kLessons) + "Row", kPracticeLink, "prova1.vexa3d"},
    };
}

void press(EntryWorld& w, const Row& r) {
    switch (r.kind) {
        case Kind::Lesson: w.press<PhotoLoad>(r.path, &PhotoLoad::LoadPhotos); break;
        case Kind::Quiz: w.press<QuizLoad>(r.path, &QuizLoad::LoadPhotos); break;
        case Kind::Practice:
            w.get<LocalFiles>(r.path).mUri = w.server.url(kPracticeLink);
            w.press<LocalFiles>(r.path, &LocalFiles::Load);
            break;
    }
}

std::string shown(EntryWorld& w, const Row& r) { return w.get<platform::TextLabel>(r.path + "/Subtitle").text; }

struct SharedData {
    fs::path folder = make_temp_dir("shared-data");
    ~SharedData() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const std::string& good_pack() {
    static const std::string bytes = pack_bytes(lesson_pack({"p1", "p2", "p3", "p4"}));
    return bytes;
}

}  // namespace

TEST(PackStatus, ARowSaysItsPackIsOnThePhoneOnceDownloadedAndStillDoesInTheNextRun) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.what);
        SharedData data;
        {
            EntryWorld w(r.lessons, std::nullopt, r.quizzes, 7, data.folder);
            w.server.route(r.served, Reply::ok(good_pack()));
            EXPECT_EQ(shown(w, r), kAway) << "nothing in the pack cache yet";
            EXPECT_FALSE(w.get<PackStatus>(r.path).on_phone());

            press(w, r);
            ASSERT_TRUE(fs::exists(w.cache() / r.cached));
            EXPECT_EQ(shown(w, r), kHere) << "the download landed in this run";
            EXPECT_TRUE(w.get<PackStatus>(r.path).on_phone());
        }
        // The app starts again on the same data folder: the start's look at the cache finds it
        // before anything is pressed, and nothing is downloaded.
        EntryWorld again(r.lessons, std::nullopt, r.quizzes, 7, data.folder);
        EXPECT_EQ(shown(again, r), kHere);
        EXPECT_TRUE(again.get<PackStatus>(r.path).on_phone());
        EXPECT_EQ(again.server.hits(r.served), 0);
    }
}

TEST(PackStatus, ACachedPackThatDoesNotOpenIsRemovedAndTheRowSaysItIsAwayAgain) {
    const Row r = rows().front();
    SharedData data;
    fs::create_directories(data.folder / "AssetData" / r.cached.parent_path());
    write_file(data.folder / "AssetData" / r.cached, std::string("not a zip archive"));

    EntryWorld w(r.lessons, std::nullopt, r.quizzes, 7, data.folder);
    EXPECT_EQ(shown(w, r), kHere) << "at start only the file's presence is known";

    // The cached file does not open; the download brings no pack either, and the file goes.
    w.server.route(r.served, Reply::ok("still not a pack"));
    press(w, r);
    EXPECT_FALSE(fs::exists(w.cache() / r.cached));
    EXPECT_EQ(shown(w, r), kAway);
    EXPECT_FALSE(w.get<PackStatus>(r.path).on_phone());

    // The next press brings a pack that opens.
    w.server.route(r.served, Reply::ok(good_pack()));
    w.at("/App/Lessons").set_active(true);
    press(w, r);
    EXPECT_EQ(shown(w, r), kHere);
}
