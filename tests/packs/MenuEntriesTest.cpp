// The other five kinds of menu entry: the quiz's cache path and address, the practice test's
// storage link, the shipped packs of the package data folder, and link names.
#include <gtest/gtest.h>

#include <algorithm>

#include "packs/EntryWorld.h"
#include "packs/FilesSet.h"
#include "packs/LinkName.h"
#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "packs/MenuEntry.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "packs/a123.h"
#include "platform/TypeInfo.h"
#include "platform/Value.h"
#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const char* kList = "/App/Lessons/B/Box/Scroll/List/";

// The log prints saved paths with backslashes, so "/data/q" is expected as "\data\q". The swap is
// done here by hand, so the expected line does not depend on with_backslashes, which is itself
// under test.
std::string backslashed(const fs::path& p) {
    std::string s = p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Writing a field needs a context that can name scene objects. The one field read through it,
// "mBundle", is compared by file path, so an empty object path is enough.
struct NoPaths : platform::WriteContext {
    std::string path_of(const platform::SceneObject&) const override { return {}; }
};

// The entry's held pack as a dump shows it: by its file path, "" for none.
template <class T>
std::string held(EntryWorld& w, const std::string& path) {
    // Asking for the component as T makes a wrong path or type throw here. The field is then found
    // by name in the type's table, so one helper serves every kind of entry.
    platform::Component& c = w.get<T>(path);
    for (const auto& f : c.type().fields)
        if (f.name == "mBundle") {
            platform::Value v = f.write(&c, NoPaths{});
            return v.is_text() ? v.as_text() : std::string();
        }
    // Differs from the "" of an entry that holds nothing, so a renamed field fails the test
    // instead of passing as "no pack".
    return "no mBundle";
}

std::vector<std::string> without_web_warnings(std::vector<std::string> lines) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. It
    // drops the web request warnings and leaves the entry's own lines to compare.
    std::erase_if(lines, [](const std::string& l) { return l.rfind("W: Web request for ", 0) == 0; });
    return lines;
}

}  // namespace

TEST(LinkName, CutsFromTheFirstSeparatorToTheLastQuery) {
    struct Case {
        const char* uri;
        std::optional<std::string> name;
    };
    // In "a?alt=1%2Fb?alt=2" the name starts after the only "%2F" and runs to the second "?alt",
    // giving "b". With "a%2Fb?alt=1?alt=2" the first "?alt" falls inside the name, giving
    // "b?alt=1". A name of zero length counts as no name, not as an empty one.
    const std::vector<Case> cases = {
        {"https://h/v0/b/app/o/Teste%2Fprova1?alt=media&token=abc", "prova1"},
        {"https://h/o/Teste%2FMat%2F2019%2Fp1?alt=media", "Mat%2F2019%2Fp1"},  // "%2F" inside the name
        {"https://h/o/a?alt=1%2Fb?alt=2", "b"},                                // the last "?alt"
        {"https://h/o/a%2Fb?alt=1?alt=2", "b?alt=1"},
        {"https://h/o/name?alt=media%2Fx", std::nullopt},                      // "?alt" before the first "%2F"
        {"https://h/o/Teste%2Fprova1", std::nullopt},                          // no "?alt"
        {"https://h/o/prova1?alt=media", std::nullopt},                        // no "%2F": nothing to cut
        {"https://h/o/Teste%2F?alt=media", std::nullopt},                      // nothing between
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(link_name(c.uri), c.name) << c.uri;
    EXPECT_EQ(with_slashes("Mat%2F2019%2Fp1"), "Mat/2019/p1");
    // A "%2" that is not followed by "F" is left as it is; only the two whole "%2F" after it
    // become slashes.
    EXPECT_EQ(with_slashes("%2%2F%2F"), "%2//");
    EXPECT_EQ(with_backslashes("/data/AssetData/ushtro/q.vexa3d"), "\\data\\AssetData\\ushtro\\q.vexa3d");
}

TEST(QuizLoad, ReadsUshtroFromThePackCacheAndDownloadsItFromTheBaseUrlWhenMissing) {
    std::vector<std::string> pages;
    // Sixteen pages, "p10" to "p25", one for each of the sixteen letters in `answers`.
    for (int k = 10; k < 26; ++k) pages.push_back("p" + std::to_string(k));
    // Starts with a comma and ends with the closing brace, so it completes the entry objects left
    // open in the rows below.
    const std::string answers = R"(, "answers": "A,B,C,D,A,B,C,D,A,B,C,D,A,B,C,D"})";
    EntryWorld w("", std::nullopt,
                 quiz_row("Q1", R"({"type": "QuizLoad", "name": "fizika1")" + answers) + "," +
                     quiz_row("Q2", R"({"type": "QuizLoad", "name": "kimi1")" + answers));
    const std::string quiz = pack_bytes(lesson_pack(pages));
    // Only "fizika1" can be downloaded and only "kimi1" lies in the cache, so each press has a
    // single way to succeed.
    w.server.route("/packs/ushtro/fizika1", Reply::ok(quiz));
    fs::create_directories(w.cache() / "ushtro");
    write_pack_or_fail(w.cache() / "ushtro" / "kimi1.vexa3d", lesson_pack(pages));

    std::size_t from = w.mark();
    w.press<QuizLoad>(std::string(kQuizList) + "Q2", &QuizLoad::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{}) << "cached: no line";
    EXPECT_EQ(held<QuizLoad>(w, std::string(kQuizList) + "Q2"), (w.cache() / "ushtro" / "kimi1.vexa3d").string());
    // The file in the cache is enough: no request goes out, not even to see whether a newer pack
    // exists.
    EXPECT_EQ(w.server.hits("/packs/ushtro/kimi1"), 0);
    EXPECT_TRUE(w.active("/App/QuizScreen")) << "imported";
    // Hidden again so that the check at the end shows the import of "Q1" and not what "Q2" left
    // open.
    w.at("/App/QuizScreen").set_active(false);

    from = w.mark();
    w.press<QuizLoad>(std::string(kQuizList) + "Q1", &QuizLoad::LoadPhotos);
    const fs::path saved = w.cache() / "ushtro" / "fizika1.vexa3d";
    // The lines follow the steps in order: the cache misses, the address is announced, the
    // download succeeds, the file is saved.
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!", "I: " + w.base_url() + "ushtro/fizika1",
                                                       "I: Success", "I: Saved Data to: " + backslashed(saved)}));
    EXPECT_EQ(read_file(saved), quiz);
    // After a download the entry holds the saved file, so its dump looks the same as that of an
    // entry served from the cache.
    EXPECT_EQ(held<QuizLoad>(w, std::string(kQuizList) + "Q1"), saved.string());
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_TRUE(w.active("/App/QuizScreen"));
}

TEST(LocalFiles, SavesAndLooksForItsPackUnderTheLinkNameAndFailsOnAnErrorStatus) {
    // The rows carry no mUri, because the server's address is known only once the world exists; it
    // is set on the component afterwards. Their names differ from the link name "prova1", so the
    // name of the saved file shows which of the two was used.
    EntryWorld w(lesson_row("prova-row", R"({"type": "LocalFiles"})") + "," +
                 lesson_row("obj-name", R"({"type": "LocalFiles"})"));
    const std::string row = std::string(kList) + "prova-row";
    const std::string link = "/o/Teste%2Fprova1?alt=media&token=t0k3n";
    w.get<LocalFiles>(row).mUri = w.server.url(link);
    const std::string pack = pack_bytes(lesson_pack({"001", "002"}));

    // An error status is a failed download: nothing saved.
    w.server.route(link, Reply::with_status(403, "denied"));
    std::size_t from = w.mark();
    w.press<LocalFiles>(row, &LocalFiles::Load);
    // An error status also brings web request warnings, which are not what is checked here.
    EXPECT_EQ(without_web_warnings(w.since(from)),
              (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Error while Downloading Data: HTTP status 403"}));
    EXPECT_FALSE(fs::exists(w.cache() / "prova1.vexa3d"));

    // No address line; the file goes under the link name, where the next run looks first.
    w.server.route(link, Reply::ok(pack));
    from = w.mark();
    w.press<LocalFiles>(row, &LocalFiles::Load);
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Success",
                                                       "I: Saved Data to: " + backslashed(w.cache() / "prova1.vexa3d")}));
    EXPECT_EQ(held<LocalFiles>(w, row), (w.cache() / "prova1.vexa3d").string());
    // One hit for the refused request and one for the good one. The failed download left nothing
    // behind that would stop the second press from asking again.
    EXPECT_EQ(w.server.hits(link), 2);

    // A fresh entry with the same link finds the saved file: no second download.
    const std::string other = std::string(kList) + "obj-name";
    // Same link but another object name, so the file can be found only through the link name.
    w.get<LocalFiles>(other).mUri = w.server.url(link);
    from = w.mark();
    w.press<LocalFiles>(other, &LocalFiles::Load);
    EXPECT_EQ(w.since(from), std::vector<std::string>{});
    EXPECT_EQ(w.server.hits(link), 2);

    // A link without a link name: the object's name is the pack name; a download is not saved.
    w.server.route("/plain?alt=media", Reply::ok(pack));
    // A new entry is needed, as the old one holds its pack for good.
    platform::SceneObject& fresh = w.t->runtime.scene().create("obj-name2", &w.at("/App/Lessons/B/Box/Scroll/List"));
    // "/plain?alt=media" contains no "%2F", so link_name returns nothing for it.
    fresh.add<LocalFiles>().mUri = w.server.url("/plain?alt=media");
    from = w.mark();
    w.press<LocalFiles>(std::string(kList) + "obj-name2", &LocalFiles::Load);
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Success"}));
    fs::create_directories(w.cache());
    // Placed where the entry looks under its object name. The next press finds it without a log
    // line, so the unsaved download before it did not stay as the entry's held pack.
    write_pack_or_fail(w.cache() / "obj-name2.vexa3d", lesson_pack({"001"}));
    from = w.mark();
    w.press<LocalFiles>(std::string(kList) + "obj-name2", &LocalFiles::Load);
    EXPECT_EQ(w.since(from), std::vector<std::string>{});
    EXPECT_EQ(held<LocalFiles>(w, std::string(kList) + "obj-name2"), (w.cache() / "obj-name2.vexa3d").string());
}

TEST(PackageEntries, ReadTheirShippedPackWithoutARequestAndFillTheProgressImage) {
    const std::string uri = "https://h/v0/b/app/o/Teste%2FMat%2Fp1?alt=media&token=x";
    struct Case {
        const char* what;
        std::string entry_json;
        fs::path file;        // inside the package data folder
        bool progress_image;  // Load and FilesSet
    };
    // Three ways to a file from similar data. Load keeps the link name undecoded, so "Mat%2Fp1" is
    // one file inside "praktike"; FilesSet turns the "%2F" into a slash and looks for "p1" in the
    // folder "Mat"; a123 joins its two fields.
    const std::vector<Case> cases = {
        {"Load", R"({"type": "Load", "folder": "praktike", "mUri": ")" + uri + R"("})", "praktike/Mat%2Fp1", true},
        {"FilesSet", R"({"type": "FilesSet", "mUri": ")" + uri + R"("})", "Mat/p1", true},
        {"a123", R"({"type": "a123", "Folder": "Mesime", "Name": "a1"})", "Mesime/a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so the progress image starts at 0.5 again and the package
        // folder is empty.
        EntryWorld w(lesson_row("Row", c.entry_json));
        const std::string row = std::string(kList) + "Row";
        // The three types have no common template argument here, so the entry is reached as the
        // row's first component and its load is invoked as the first operation of its type. Both
        // positions matter: reordering either list would make this press something else.
        auto press = [&] {
            platform::Component& entry = *w.at(row).components().front();
            std::size_t from = w.mark();
            w.t->runtime.settle();
            entry.type().ops.front().invoke(&entry, {});
            w.t->runtime.idle(600);
            return w.since(from);
        };
        auto& progress = w.get<platform::ImageView>("/App/LoadingImg");

        // Without its file: one line a press, no request, the progress image left at 0.1.
        EXPECT_EQ(press(), std::vector<std::string>{"I: Failed to load DataCrate!"});
        // A failed load is not remembered: the second press looks for the file again and logs the
        // same line.
        EXPECT_EQ(press(), std::vector<std::string>{"I: Failed to load DataCrate!"});
        // 0.5 is the scene's starting value, so for a123 it shows that the image was never
        // touched.
        EXPECT_FLOAT_EQ(progress.fill, c.progress_image ? 0.1f : 0.5f);

        fs::create_directories((w.packages / c.file).parent_path());
        // Two pages and one help page; the points text "3#1" sets math to 3, which is checked
        // below for the lesson.
        write_pack_or_fail(w.packages / c.file, lesson_pack({"001", "002", "1"}, "3#1"));
        EXPECT_EQ(press(), std::vector<std::string>{});
        EXPECT_FLOAT_EQ(progress.fill, c.progress_image ? 1.0f : 0.5f);
        if (c.progress_image) {
            // From memory the fill goes straight to 1.
            progress.fill = 0;
            EXPECT_EQ(press(), std::vector<std::string>{});
            EXPECT_FLOAT_EQ(progress.fill, 1.0f);
        } else {
            // A shipped lesson: imported, the overlay never touched.
            auto& viewer = w.get<PhotoManager>("/App/LessonScreen");
            EXPECT_EQ(viewer.Images.size(), 2u);
            EXPECT_EQ(viewer.math, 3);
            EXPECT_TRUE(w.active("/App/LessonScreen"));
            // Switched on by hand before a press that has the pack in memory. Had that press run
            // the overlay's show and hide, the overlay would be off afterwards.
            w.at("/App/Loading/Overlay").set_active(true);
            EXPECT_EQ(press(), std::vector<std::string>{});
            EXPECT_TRUE(w.active("/App/Loading/Overlay"));
        }
    }
}

// A shipped pack with no pages opens no blank screen: one warning, and the student hears it did
// not open. Nothing is downloaded for it.
TEST(PackageEntries, AShippedPackWithNoPagesIsRefusedWithTheNotice) {
    EntryWorld w(lesson_row("Row", R"({"type": "a123", "Folder": "Mesime", "Name": "a1"})"));
    const fs::path file = w.packages / "Mesime" / "a1";
    fs::create_directories(file.parent_path());
    // A readable pack that holds only a points file, so the refusal comes from the page count and
    // not from a failure to open the file.
    write_pack_or_fail(file, {{"pikat.txt", bytes_of("1#2"), false}});
    platform::Component& entry = *w.at(std::string(kList) + "Row").components().front();
    std::size_t from = w.mark();
    w.t->runtime.settle();
    entry.type().ops.front().invoke(&entry, {});
    w.t->runtime.idle(600);
    // The warning gives the reason with the full path, and the usual failure line follows it.
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"W: Pack " + file.string() + " not loaded: the pack has no pages",
                                                       "I: Failed to load DataCrate!"}));
    EXPECT_EQ(held<a123>(w, std::string(kList) + "Row"), "");
    EXPECT_TRUE(w.active("/App/Notice"));
    EXPECT_EQ(w.get<platform::TextLabel>("/App/Notice/Text").text, kPackNotOpened);
    EXPECT_FALSE(w.active("/App/LessonScreen"));
    EXPECT_TRUE(fs::exists(file)) << "a shipped pack is never removed";
}

TEST(PackageEntries, APathThatClimbsOutOfThePackageFolderIsRefused) {
    struct Case {
        const char* what;
        std::string entry_json, refused;
    } cases[] = {
        {"FilesSet", R"({"type": "FilesSet", "mUri": "https://h/v0/b/app/o/Teste%2F..%2Fsecret?alt=media"})", "../secret"},
        {"Load", R"({"type": "Load", "folder": "..", "mUri": "https://h/v0/b/app/o/Teste%2Fsecret?alt=media"})", "../secret"},
        {"a123", R"({"type": "a123", "Folder": "..", "Name": "secret"})", "../secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryWorld w(lesson_row("Row", c.entry_json));
        // A real pack where the climbing path leads: it must not be read.
        write_pack_or_fail(w.packages.parent_path() / "secret", lesson_pack({"001", "002"}));
        platform::Component& entry = *w.at(std::string(kList) + "Row").components().front();
        std::size_t from = w.mark();
        w.t->runtime.settle();
        entry.type().ops.front().invoke(&entry, {});
        w.t->runtime.idle(600);
        // This is the only line. The usual "Failed to load" line does not appear, so the press
        // stops at the path check and does not go on as if the file were absent.
        EXPECT_EQ(w.since(from), std::vector<std::string>{"W: " + std::string(c.what) + ".LoadObject: the pack path \"" +
                                                          c.refused + "\" of \"Row\" leads out of the package data "
                                                          "folder; it is refused"});
        EXPECT_TRUE(w.active("/App/Notice"));
        EXPECT_FALSE(w.active("/App/LessonScreen"));
    }
}

TEST(PackageEntries, StopWithoutALinkNameOrWithoutTheProgressImage) {
    // The link has "?alt" but no "%2F", so there is no link name to build a path from.
    EntryWorld w(lesson_row("NoLink", R"({"type": "FilesSet", "mUri": "https://h/o/p1?alt=media"})"));
    const std::string row = std::string(kList) + "NoLink";
    std::size_t from = w.mark();
    w.press<FilesSet>(row, &FilesSet::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{"W: FilesSet.LoadObject: mUri \"https://h/o/p1?alt=media\" has no "
                                                      "link name (\"%2F\" ... \"?alt\")"});
    // The fill went from 0.5 to 0.1 although the link is unusable, so the progress image is dealt
    // with before the link.
    EXPECT_FLOAT_EQ(w.get<platform::ImageView>("/App/LoadingImg").fill, 0.1f);

    // With the image inactive the same entry warns about the image alone and says nothing of the
    // link, which confirms that order.
    w.at("/App/LoadingImg").set_active(false);
    from = w.mark();
    w.press<FilesSet>(row, &FilesSet::LoadPhotos);
    EXPECT_EQ(w.since(from),
              std::vector<std::string>{"W: FilesSet.LoadObject: no active object \"LoadingImg\" with an image view"});
}

TEST(CachePaths, ANameThatLeadsOutOfThePackCacheIsRefusedWithNothingReadOrWritten) {
    struct Case {
        std::string name;  // the link name
        bool kept;         // saved under the pack cache as before
    };
    // A name is refused if it is absolute, has an empty, "." or ".." piece, or climbs by
    // backslashes, which count as separators on every platform. Dots that only begin a longer
    // name, as in "..x", are fine. The last name is built with its length of 10, as a plain
    // literal would end at the zero byte and leave just "x".
    const std::vector<Case> cases = {
        {"prova1", true},
        {"Mat%2F2019%2Fp1", true},  // not decoded: one file name
        {"%2E%2E%2Fx", true},       // not decoded either, so no ".." comes of it
        {"..x", true},
        {"../x", false},
        {"a/../../x", false},
        {"/etc/x", false},
        {"..", false},
        {".", false},
        {"a//b", false},
        {"..\\x", false},
        {"a\\..\\..\\x", false},
        {std::string("x\0/../../y", 10), false},
    };
    // No rows here; each case adds an entry of its own below, since an entry keeps the pack it has
    // loaded.
    EntryWorld w("");
    const std::string list = "/App/Lessons/B/Box/Scroll/List";
    const std::string pack = pack_bytes(lesson_pack({"001"}));
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = "row" + std::to_string(k++);
        // The first "%2F" is the one in the prefix and the last "?alt" is at the end, so the link
        // name is exactly c.name, even when that holds a "%2F" itself.
        const std::string link = "/o/Teste%2F" + c.name + "?alt=media";
        // Refused names get a working route too, so a file that is missing afterwards is due to
        // the refusal and not to a failed download.
        w.server.route(link, Reply::ok(pack));
        w.t->runtime.scene().create(row, &w.at(list)).add<LocalFiles>().mUri = w.server.url(link);
        // Cleared each round, or the notice from an earlier refusal would satisfy the check for a
        // later one.
        w.at("/App/Notice").set_active(false);
        // Where the file would land if the name were simply joined to the cache folder. "../x"
        // gives "x.vexa3d" in the data folder, and "/etc/x" replaces the cache folder altogether,
        // as joining an absolute path does.
        const fs::path would_be = (w.cache() / (c.name + ".vexa3d")).lexically_normal();

        std::size_t from = w.mark();
        w.press<LocalFiles>(list + "/" + row, &LocalFiles::Load);
        if (c.kept) {
            EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Success",
                                                               "I: Saved Data to: " + backslashed(would_be)}));
            EXPECT_EQ(read_file(would_be), pack);
            // Directly in the cache folder: the "%2F" of "Mat%2F2019%2Fp1" stays in the file name
            // and makes no subfolders.
            EXPECT_EQ(would_be.parent_path(), w.cache());
            EXPECT_FALSE(w.active("/App/Notice"));
        } else {
            EXPECT_EQ(w.since(from), std::vector<std::string>{"W: LocalFiles.LoadObject: the pack name \"" + c.name +
                                                              "\" of \"" + row +
                                                              "\" leads out of the pack cache \"AssetData\"; it is refused"});
            // Checked at the place the name leads to, outside the cache for the climbing names,
            // which the count at the end does not cover.
            EXPECT_FALSE(fs::exists(would_be));
            EXPECT_EQ(held<LocalFiles>(w, list + "/" + row), "");
            EXPECT_TRUE(w.active("/App/Notice"));
            EXPECT_EQ(w.get<platform::TextLabel>("/App/Notice/Text").text, kPackNotOpened);
        }
    }
    // Only the kept names are in the data folder's tree, each with the record of its download.
    int files = 0;
    for (const auto& f : fs::recursive_directory_iterator(w.cache()))
        if (f.is_regular_file() && f.path().extension() != ".check") ++files;
    // One for each case marked as kept. The walk is recursive, so a pack written into a subfolder
    // would raise the count.
    EXPECT_EQ(files, 4);
}

TEST(CachePaths, AFolderOrQuizNameThatLeadsOutIsRefusedBeforeAnyRequest) {
    EntryWorld w(lesson_row("Row", R"({"type": "PhotoLoad", "Folder": "..", "Name": "x"})"), std::nullopt,
                 quiz_row("Q1", R"({"type": "QuizLoad", "name": "../../q", "answers": "A"})"));
    // Both addresses would deliver a good pack, so a request to either would succeed and be
    // counted as a hit.
    w.server.route("/packs/../x", Reply::ok(pack_bytes(lesson_pack({"001"}))));
    w.server.route("/packs/x", Reply::ok(pack_bytes(lesson_pack({"001"}))));
    std::size_t from = w.mark();
    w.press<PhotoLoad>(std::string(kList) + "Row", &PhotoLoad::LoadPhotos);
    EXPECT_EQ(w.since(from), std::vector<std::string>{"W: PhotoLoad.LoadObject: the pack name \"../x\" of \"Row\" "
                                                      "leads out of the pack cache \"AssetData\"; it is refused"});
    EXPECT_EQ(w.server.hits("/packs/../x") + w.server.hits("/packs/x"), 0);
    // "AssetData/../x" is this place in the data folder, where the download would have been saved.
    EXPECT_FALSE(fs::exists(w.t->data / "x.vexa3d"));
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_TRUE(w.active("/App/Notice"));

    from = w.mark();
    w.press<QuizLoad>(std::string(kQuizList) + "Q1", &QuizLoad::LoadPhotos);
    // The quiz name is checked after "ushtro/" is put before it. One ".." would only leave
    // "ushtro" and stay in the cache; the second one leads out of it.
    EXPECT_EQ(w.since(from), std::vector<std::string>{"W: QuizLoad.LoadObject: the pack name \"ushtro/../../q\" of \"Q1\" "
                                                      "leads out of the pack cache \"AssetData\"; it is refused"});
    EXPECT_FALSE(fs::exists(w.t->data / "q.vexa3d"));
    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
}
