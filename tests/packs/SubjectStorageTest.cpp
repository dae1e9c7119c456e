// A subject of the storage panel: "Shkarko të gjitha" brings every missing pack of the subject's
// rows one at a time, goes on past one that fails and tells it at the end; "Anulo" keeps what
// arrived whole and nothing partial; "Fshi nga telefoni" removes the subject's cached packs only,
// never shipped packs, other subjects' packs or a file a hostile row name points at; the line
// shown sums the files on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "packs/EntryWorld.h"
#include "packs/PackStatus.h"
#include "packs/PhotoLoad.h"
#include "packs/SubjectStorage.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "support/PackFixtures.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

// Names are appended to this prefix with no separator, so it has to keep its closing slash: kRows
// + "L1/Subtitle" must give a full scene path.
const std::string kRows = "/App/Lessons/B/Box/Scroll/List/";
const std::string kMine = std::string(kQuizList) + "Mine";
const std::string kOther = std::string(kQuizList) + "Other";

// A storage row: its line, its two actions and the progress of the whole.
std::string storage_row(const std::string& name, const std::string& rows) {
    // The component refers to its own children by absolute path, so the references resolve only
    // when the row is loaded under kQuizList with this very name.
    const std::string at = std::string(kQuizList) + name;
    // The rows text is pasted unquoted between the brackets of "Rows", so callers pass paths that
    // already carry their JSON quotes and the commas between them.
    return R"({"name": ")" + name + R"(", "components": [{"type": "SubjectStorage", "Rows": [)" + rows +
           R"(], "Size": ")" + at + R"(/Size", "Actions": ")" + at + R"(/Actions", "Progress": ")" + at +
           R"(/Progress", "Bar": ")" + at + R"(/Progress/Bar", "Count": ")" + at + R"(/Progress/Count"}],
      "children": [{"name": "Size", "components": [{"type": "TextLabel"}]}, {"name": "Actions"},
                   {"name": "Progress", "children": [
                     {"name": "Bar", "rect": {}, "components": [{"type": "ImageView", "fill": 0.0}]},
                     {"name": "Count", "components": [{"type": "TextLabel"}]}]}]})";
}

// The entry is a whole JSON component and lands first in the list, before the comma that follows
// it, so it can't be empty. The label path is built from kRows, so this row works only in the
// lesson list. "away" and "here" are the texts the tests read back to see whether the row thinks
// its pack is on the phone.
std::string status_row(const std::string& name, const std::string& entry) {
    return R"({"name": ")" + name + R"(", "components": [)" + entry +
           R"(, {"type": "UselessManager", "go1": "/App/Lessons", "go2": "/App/LessonScreen"}, {"type": "PackStatus", "Label": ")" +
           kRows + name + R"(/Subtitle", "Away": "away", "Here": "here"}],
      "children": [{"name": "Subtitle", "components": [{"type": "TextLabel"}]}]})";
}

// The subject's lessons: two downloaded, one shipped under the same name as a downloaded one, and
// one whose name would climb out of the pack cache. Its quiz, and another subject's.
const std::string kLessonRows =
    status_row("L1", R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"})") + ", " +
    status_row("L2", R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m2"})") + ", " +
    lesson_row("Shipped", R"({"type": "a123", "Folder": "Matematike", "Name": "m1"})") + ", " +
    lesson_row("Climbs", R"({"type": "PhotoLoad", "Folder": "..", "Name": "packages/m1"})");
// "Mine" spans the whole lesson tree plus Q1, which comes to three packs to fetch: m1, m2 and
// mat1. "Other" holds Q2 alone, so kimi1 shows up at once if one subject's action reaches into the
// other's packs.
const std::string kQuizRows =
    quiz_row("Q1", R"({"type": "QuizLoad", "name": "mat1", "answers": "A,B,C"})") + ", " +
    quiz_row("Q2", R"({"type": "QuizLoad", "name": "kimi1", "answers": "A,B,C"})") + ", " +
    storage_row("Mine", R"("/App/Lessons", ")" + std::string(kQuizList) + R"(Q1")") + ", " +
    storage_row("Other", R"(")" + std::string(kQuizList) + R"(Q2")");

// Built once and kept for the whole run, so each route serves the same bytes and the returned
// reference stays valid.
const std::string& small_pack() {
    static const std::string bytes = pack_bytes(lesson_pack({"p1", "p2"}));
    return bytes;
}

std::string text(EntryWorld& w, const std::string& path) { return w.get<platform::TextLabel>(path).text; }

// fs::file_size throws for a file that is not there, so pass only paths that exist at that moment,
// and take the sum before the files are removed.
std::uint64_t size_of(const std::vector<fs::path>& files) {
    std::uint64_t sum = 0;
    for (const auto& f : files) sum += fs::file_size(f);
    return sum;
}

// Every file under the pack cache, partial files included.
std::vector<std::string> cached_files(EntryWorld& w) {
    std::vector<std::string> out;
    // The cache folder may not exist before the first download, and the iterator below would throw
    // on a missing folder; no folder counts as no files.
    if (!fs::exists(w.cache())) return out;
    for (const auto& f : fs::recursive_directory_iterator(w.cache()))
        if (!f.is_directory()) out.push_back(fs::relative(f.path(), w.cache()).string());
    // Directory iteration has no fixed order, so the sort is what lets the tests compare with a
    // literal list. A pack sorts right before its ".check", being a prefix of it.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(SubjectStorage, DownloadAllGoesOnPastAFailedPackAndTellsItAtTheEnd) {
    EntryWorld w(kLessonRows, std::nullopt, kQuizRows);
    w.server.route("/packs/Matematike/m1", Reply::ok(small_pack()));
    // The failing pack sits between two good ones in the run, so mat1 arriving shows that the run
    // went on past the failure and did not merely fail last.
    w.server.route("/packs/Matematike/m2", Reply::with_status(404, "no such pack"));
    w.server.route("/packs/ushtro/mat1", Reply::ok(small_pack()));
    // Served although it must not be asked for: a wrong request would succeed and show both in the
    // hit count and in the cache.
    w.server.route("/packs/ushtro/kimi1", Reply::ok(small_pack()));
    EXPECT_EQ(text(w, kMine + "/Size"), "Asnjë material në telefon");

    w.press<SubjectStorage>(kMine, &SubjectStorage::DownloadAll);
    EXPECT_EQ(cached_files(w), (std::vector<std::string>{"Matematike/m1.vexa3d", "Matematike/m1.vexa3d.check",
                                                          "ushtro/mat1.vexa3d", "ushtro/mat1.vexa3d.check"}))
        << "the failed pack left nothing, the rest arrived";
    EXPECT_EQ(w.server.hits("/packs/ushtro/kimi1"), 0) << "another subject's pack is not fetched";
    EXPECT_TRUE(w.active("/App/Notice"));
    EXPECT_EQ(text(w, "/App/Notice/Text"), "1 material nuk u shkarkua. Materiali nuk gjendet në server.");
    EXPECT_FALSE(w.get<SubjectStorage>(kMine).downloading());
    EXPECT_TRUE(w.active(kMine + "/Actions"));
    EXPECT_FALSE(w.active(kMine + "/Progress"));
    EXPECT_EQ(text(w, kRows + "L1/Subtitle"), "here") << "the row hears its pack landed";
    EXPECT_EQ(text(w, kRows + "L2/Subtitle"), "away");
    const std::vector<fs::path> held{w.cache() / "Matematike/m1.vexa3d", w.cache() / "Matematike/m1.vexa3d.check",
                                     w.cache() / "ushtro/mat1.vexa3d", w.cache() / "ushtro/mat1.vexa3d.check"};
    // Bytes and packs are counted differently: the two ".check" files add to the bytes, yet the
    // line still says two packs, not four.
    EXPECT_EQ(w.get<SubjectStorage>(kMine).bytes_on_phone(), size_of(held));
    EXPECT_EQ(text(w, kMine + "/Size"), storage_line(2, size_of(held)));
    EXPECT_EQ(text(w, kOther + "/Size"), "Asnjë material në telefon");
    EXPECT_FALSE(fs::exists(w.data_folder / "packages")) << "the climbing name is never fetched";

    // Again: only the pack still missing is asked for.
    w.server.route("/packs/Matematike/m2", Reply::ok(small_pack()));
    w.press<SubjectStorage>(kMine, &SubjectStorage::DownloadAll);
    // Hits add up from the start of the test, so m1 and mat1 staying at 1 means no second request,
    // while m2 goes from its 404 to 2.
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1);
    EXPECT_EQ(w.server.hits("/packs/Matematike/m2"), 2);
    EXPECT_EQ(w.server.hits("/packs/ushtro/mat1"), 1);
    EXPECT_EQ(w.get<SubjectStorage>(kMine).packs_on_phone(), 3);

    // Nothing left to fetch: no request, and the student hears so.
    w.at("/App/Notice").set_active(false);
    w.press<SubjectStorage>(kMine, &SubjectStorage::DownloadAll);
    // Still 2, as after the second run: with all three packs on the phone the press asks the
    // server for nothing.
    EXPECT_EQ(w.server.hits("/packs/Matematike/m2"), 2);
    EXPECT_EQ(text(w, "/App/Notice/Text"), "Të gjitha materialet janë në telefon.");
}

TEST(SubjectStorage, AnuloKeepsThePacksThatArrivedWholeAndNothingPartial) {
    EntryWorld w(kLessonRows, std::nullopt, kQuizRows);
    const std::string pack = big_pack();
    const std::size_t first = 300'000;
    w.server.route("/packs/Matematike/m1", Reply::ok(small_pack()));
    // The header announces the full length but the body stops after the first 300,000 bytes, so
    // this download hangs halfway and the cancel is sure to hit a pack under way. big_pack() has
    // to stay longer than that.
    w.server.route("/packs/Matematike/m2",
                   Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(pack.size()) +
                                  "\r\nConnection: close\r\n\r\n" + pack.substr(0, first),
                              60s));
    w.server.route("/packs/ushtro/mat1", Reply::ok(small_pack()));

    w.t->runtime.settle();
    auto& storage = w.get<SubjectStorage>(kMine);
    // Called directly instead of through press, so that the frames are run by frames_until and the
    // test can stop in the middle of the run.
    storage.DownloadAll();
    // The line names the second pack of three, and its bytes cover the finished first pack as well
    // as the part of the second that has arrived.
    const std::string midway = download_all_line(2, 3, small_pack().size() + first);
    ASSERT_TRUE(frames_until(w, [&] { return text(w, kMine + "/Progress/Count") == midway; }));
    EXPECT_TRUE(w.active(kMine + "/Progress"));
    EXPECT_FALSE(w.active(kMine + "/Actions"));
    const float share = static_cast<float>(first) / static_cast<float>(pack.size());
    // Each pack is an equal third of the bar whatever its size. One pack done and half of the next
    // would give (1 + 0.5) / 3 = 0.5.
    EXPECT_FLOAT_EQ(w.get<platform::ImageView>(kMine + "/Progress/Bar").fill, (1.0f + share) / 3.0f);

    storage.Cancel();
    ASSERT_TRUE(frames_until(w, [&] { return !storage.downloading(); }));
    // Time for a late write or a wrongly started next download to show itself before the cache and
    // the hits are read.
    w.t->runtime.idle(600);
    EXPECT_EQ(cached_files(w), (std::vector<std::string>{"Matematike/m1.vexa3d", "Matematike/m1.vexa3d.check"}));
    EXPECT_EQ(w.server.hits("/packs/ushtro/mat1"), 0) << "nothing after the cancelled one starts";
    EXPECT_FALSE(w.active("/App/Notice")) << "a cancel tells nothing";
    EXPECT_TRUE(w.active(kMine + "/Actions"));
    EXPECT_EQ(storage.packs_on_phone(), 1);
}

// The row of the pack under way is pressed meanwhile: each download writes its own part, so the
// press's pack lands whole and opens, and the cancelled run leaves nothing beside it.
TEST(SubjectStorage, APressOfTheRowUnderWayGetsAWholePack) {
    EntryWorld w(kLessonRows, std::nullopt, kQuizRows);
    const std::string pack = big_pack();
    const std::size_t first = 300'000;
    w.server.route("/packs/Matematike/m1", [&](const LoopbackServer::Request& r) {
        // The run's request comes first and stalls partway; the row's press makes the second
        // request and is given the whole pack.
        if (r.index == 0)
            return Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(pack.size()) +
                                  "\r\nConnection: close\r\n\r\n" + pack.substr(0, first),
                              60s);
        return Reply::ok(pack);
    });
    w.t->runtime.settle();
    auto& storage = w.get<SubjectStorage>(kMine);
    storage.DownloadAll();
    // Nothing has finished yet, so the line stands at the first pack of three and its bytes are
    // just the part that arrived.
    const std::string midway = download_all_line(1, 3, first);
    ASSERT_TRUE(frames_until(w, [&] { return text(w, kMine + "/Progress/Count") == midway; }));

    w.get<PhotoLoad>(kRows + "L1").LoadPhotos();
    ASSERT_TRUE(frames_until(w, [&] { return w.active("/App/LessonScreen"); })) << "the press opened its lesson";
    // Comparing the content, not just the file's presence, would catch bytes of the stalled
    // download mixed into the pressed one.
    EXPECT_EQ(read_file(w.cache() / "Matematike/m1.vexa3d"), pack);

    storage.Cancel();
    ASSERT_TRUE(frames_until(w, [&] { return !storage.downloading(); }));
    w.t->runtime.idle(600);
    // The cancelled run was after this same pack, so its clean-up must drop its own part without
    // touching the file the press put in place.
    EXPECT_EQ(read_file(w.cache() / "Matematike/m1.vexa3d"), pack);
    EXPECT_EQ(cached_files(w), (std::vector<std::string>{"Matematike/m1.vexa3d", "Matematike/m1.vexa3d.check"}));
}

TEST(SubjectStorage, FreeingRemovesTheSubjectsCachedPacksAndNothingElse) {
    // The pack cache of an earlier run, as the app finds it at start.
    struct Folder {
        // Declared before the world, so it is destroyed after it and the folder outlives
        // everything that uses it. The removal takes an error_code because an exception leaving a
        // destructor would end the program.
        fs::path path = make_temp_dir("storage-data");
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder;
    const fs::path data = folder.path;
    const fs::path c = data / "AssetData";
    // The three shapes a cached pack can have: whole with its check file, partial only, and whole
    // without a check file. Free has to remove them all.
    const std::vector<fs::path> mine{c / "Matematike/m1.vexa3d", c / "Matematike/m1.vexa3d.check",
                                     c / "Matematike/m2.vexa3d.part", c / "ushtro/mat1.vexa3d"};
    // Another subject's pack, a cached file no row names, and the file the climbing row's name
    // points at; the shipped pack of the same name as a cached one follows once the world is made.
    std::vector<fs::path> kept{c / "ushtro/kimi1.vexa3d", c / "Matematike/m9.vexa3d", data / "packages/m1.vexa3d"};
    for (std::size_t i = 0; i < mine.size(); ++i) {
        fs::create_directories(mine[i].parent_path());
        // Sizes of 1000, 2000, 3000 and 4000 bytes add up to 10,000, and leaving out any one file
        // changes the sum.
        write_file(mine[i], std::string(1000 * (i + 1), 'x'));
    }
    for (const auto& f : kept) {
        fs::create_directories(f.parent_path());
        write_file(f, std::string(500, 'k'));
    }
    // The world is given the folder filled above, so those files have to be written before this
    // line.
    EntryWorld w(kLessonRows, std::nullopt, kQuizRows, 7, data);
    kept.push_back(w.packages / "Matematike/m1");
    fs::create_directories(kept.back().parent_path());
    write_file(kept.back(), std::string(500, 'k'));

    auto& storage = w.get<SubjectStorage>(kMine);
    w.press<SubjectStorage>(kMine, &SubjectStorage::Look);
    w.press<SubjectStorage>(kOther, &SubjectStorage::Look);
    // m1 and mat1 count; m2 exists only as a ".part", which adds its 3000 bytes but no pack.
    EXPECT_EQ(storage.packs_on_phone(), 2) << "a partial file is room taken, not a pack";
    EXPECT_EQ(storage.bytes_on_phone(), size_of(mine));
    EXPECT_EQ(text(w, kMine + "/Size"), storage_line(2, size_of(mine)));
    // Spelled out as well, because the check above would agree with whatever text storage_line
    // makes.
    EXPECT_EQ(text(w, kMine + "/Size"), "2 materiale · 10 KB");
    EXPECT_EQ(text(w, kOther + "/Size"), "1 material · 500 B");
    EXPECT_EQ(text(w, kRows + "L1/Subtitle"), "here");

    w.press<SubjectStorage>(kMine, &SubjectStorage::Free);
    for (const auto& f : mine) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(text(w, kMine + "/Size"), "Asnjë material në telefon");
    EXPECT_EQ(text(w, kRows + "L1/Subtitle"), "away");
    // Looked at again after the removal, so the line is not just the text left from before it.
    w.press<SubjectStorage>(kOther, &SubjectStorage::Look);
    EXPECT_EQ(text(w, kOther + "/Size"), "1 material · 500 B");
}

TEST(SubjectStorage, TheEndNoticeCountsTheFailuresAndNamesTheirCauseWhenThereIsOne) {
    using D = DownloadFailure;
    struct Case {
        std::vector<D> failures;
        const char* told;
    };
    // The cause is told when all failures share it, as with the two NotAPack, and left out when
    // they differ, as in the last case. The wording also changes between one pack and several, and
    // no failures give an empty text.
    const std::vector<Case> cases{
        {{}, ""},
        {{D::NoConnection}, "1 material nuk u shkarkua. S'ka lidhje. Kontrollo internetin dhe provo përsëri."},
        {{D::NotAPack, D::NotAPack}, "2 materiale nuk u shkarkuan. Materiali nuk u hap. Provo përsëri më vonë."},
        {{D::NotOnServer, D::NoConnection, D::NotOnServer}, "3 materiale nuk u shkarkuan."},
    };
    for (const Case& c : cases) EXPECT_EQ(download_all_failure(c.failures), c.told);
}
