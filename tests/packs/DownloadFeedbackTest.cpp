// What a student sees while a pack downloads and when it does not arrive: the download card with
// its bar and bytes as they come, "Anulo", which stops the request and keeps nothing, and one
// notice for each cause of a failed download, for every kind that downloads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "packs/EntryWorld.h"
#include "packs/LocalFiles.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/SceneObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "shell/DownloadOverlay.h"
#include "support/PackFixtures.h"

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const char* kRowPath = "/App/Lessons/B/Box/Scroll/List/Row";
const char* kDownloadCard = "/App/Loading/Overlay/Download";
const std::string kLessonRow = lesson_row("Row", R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"})");
const std::string kLessonPath = "/packs/Matematike/m1";
const std::string kLink = "/o/Teste%2Fprova1?alt=media";

std::string head(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

std::string shown_bytes(EntryWorld& w) {
    return w.get<platform::TextLabel>(std::string(kDownloadCard) + "/Bytes").text;
}
float bar(EntryWorld& w) { return w.get<platform::ImageView>(std::string(kDownloadCard) + "/Track/Bar").fill; }

std::vector<std::string> without_web_warnings(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.rfind("W: Web request for ", 0) == 0; });
    return lines;
}

// Every file under the pack cache, partial files included.
std::vector<std::string> cached_files(EntryWorld& w) {
    std::vector<std::string> out;
    if (!fs::exists(w.cache())) return out;
    for (const auto& f : fs::recursive_directory_iterator(w.cache()))
        if (!f.is_directory()) out.push_back(f.path().string());
    return out;
}

bool has_line(EntryWorld& w, std::size_t from, const std::string& prefix) {
    for (const std::string& l : w.since(from))
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

TEST(DownloadFeedback, SizesReadInAlbanianNumbersInOneUnitChosenByTheTotal) {
    struct Case {
        std::uint64_t received, total;
        const char* shown;
    };
    const Case cases[] = {
        {2'100'000, 8'400'000, "2,1 / 8,4 MB"},
        {2'149'999, 8'400'000, "2,1 / 8,4 MB"},
        {2'150'000, 8'400'000, "2,2 / 8,4 MB"},
        {0, 8'400'000, "0,0 / 8,4 MB"},
        {9'000'000, 8'400'000, "8,4 / 8,4 MB"},  // never more than the whole
        {2'100'000, 0, "2,1 MB"},                // no length: the bytes alone
        {540'000, 0, "540 KB"},
        {120'000, 540'000, "120 / 540 KB"},
        {512, 860, "512 / 860 B"},
        {999'960, 0, "1,0 MB"},  // rounded into the next unit, not "1000 KB"
        {99'960'000, 0, "100 MB"},
        {150'000'000, 400'000'000, "150 / 400 MB"},
        {1'500'000'000, 0, "1,5 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(download_size_text(c.received, c.total), c.shown) << c.received << " of " << c.total;
    }
}

// The overlay keeps its loading card until the download starts; then the bar and the bytes
// follow the body as it comes (a fixed first part, then one more part after a pause, then the
// rest), and the lesson opens once it is whole.
TEST(DownloadFeedback, TheDownloadCardShowsTheBytesAndTheBarAsTheyArriveThenTheLessonOpens) {
    EntryWorld w(kLessonRow);
    const std::string pack = big_pack();
    const std::size_t first = 400'000, piece = 500'000;
    ASSERT_GT(pack.size(), first + piece);
    ASSERT_LE(pack.size(), first + 2 * piece);
    Reply slow = Reply::raw(head(pack.size()) + pack.substr(0, first));
    slow.drip = pack.substr(first);
    slow.drip_piece = piece;
    slow.drip_every = 1200ms;
    w.server.route(kLessonPath, slow);

    w.t->runtime.settle();
    w.get<PhotoLoad>(kRowPath).LoadPhotos();
    EXPECT_TRUE(w.active("/App/Loading/Overlay"));
    EXPECT_TRUE(w.active("/App/Loading/Overlay/Card")) << "the pack is looked for in the cache first";
    EXPECT_FALSE(w.active(kDownloadCard));

    std::vector<std::string> texts;
    std::vector<float> fills;
    ASSERT_TRUE(frames_until(w, [&] {
        if (w.active(kDownloadCard) && !shown_bytes(w).empty() && (texts.empty() || texts.back() != shown_bytes(w))) {
            texts.push_back(shown_bytes(w));
            fills.push_back(bar(w));
        }
        return w.active("/App/LessonScreen");
    }));
    const float total = static_cast<float>(pack.size());
    // The whole may stand on the card for the frames between the last byte and the lesson.
    if (!texts.empty() && texts.back() == download_size_text(pack.size(), pack.size())) {
        texts.pop_back();
        fills.pop_back();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{download_size_text(first, pack.size()),
                                               download_size_text(first + piece, pack.size())}));
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills[0], static_cast<float>(first) / total);
    EXPECT_FLOAT_EQ(fills[1], static_cast<float>(first + piece) / total);
    EXPECT_TRUE(w.active("/App/Loading/Overlay/Download/Track"));

    EXPECT_FALSE(w.active("/App/Loading/Overlay"));
    EXPECT_FALSE(w.active("/App/Notice"));
    EXPECT_TRUE(read_file(w.cache() / "Matematike" / "m1.vexa3d") == pack);
    EXPECT_EQ(cached_files(w).size(), 2u) << "the pack and the record of what the server said about it";
}

// "Anulo" mid-body, on a lesson row (whose press shows the overlay) and a practice row (whose
// download alone shows it): the request stops, nothing stays in the pack cache, the overlay goes,
// nothing is imported and nothing is told; the log has the lines of a failed download, in order.
// The next press downloads afresh.
TEST(DownloadFeedback, AnuloMidBodyStopsTheRequestKeepsNothingAndLeavesTheStudentOnTheList) {
    for (bool lesson : {true, false}) {
        SCOPED_TRACE(lesson ? "PhotoLoad" : "LocalFiles");
        EntryWorld w(lesson ? kLessonRow : lesson_row("Row", R"({"type": "LocalFiles"})"));
        const std::string path = lesson ? kLessonPath : kLink;
        if (!lesson) w.get<LocalFiles>(kRowPath).mUri = w.server.url(kLink);
        const std::string pack = big_pack();
        const std::size_t first = 300'000;
        w.server.route(path, Reply::raw(head(pack.size()) + pack.substr(0, first), 60s));
        const float spacing = w.menu_spacing();

        w.t->runtime.settle();
        const std::size_t from = w.mark();
        if (lesson) w.get<PhotoLoad>(kRowPath).LoadPhotos();
        else w.get<LocalFiles>(kRowPath).Load();
        EXPECT_EQ(w.active("/App/Loading/Overlay"), lesson) << "only a lesson's press shows the overlay";
        ASSERT_TRUE(frames_until(w, [&] { return w.active(kDownloadCard) && !shown_bytes(w).empty(); }));
        EXPECT_TRUE(w.active("/App/Loading/Overlay"));
        EXPECT_FALSE(w.active("/App/Loading/Overlay/Card"));
        EXPECT_EQ(shown_bytes(w), download_size_text(first, pack.size()));
        EXPECT_FLOAT_EQ(bar(w), static_cast<float>(first) / static_cast<float>(pack.size()));

        w.get<platform::Control>(std::string(kDownloadCard) + "/Cancel").press();
        EXPECT_FALSE(w.active("/App/Loading/Overlay")) << "gone at the press, not when the request ends";
        ASSERT_TRUE(frames_until(w, [&] { return has_line(w, from, "I: Error while Downloading Data: "); }));
        w.t->runtime.idle(600);

        std::vector<std::string> expected{"I: Failed to load DataCrate!"};
        if (lesson) expected.push_back("I: " + w.base_url() + "Matematike/m1");
        expected.push_back("I: Error while Downloading Data: Download cancelled");
        const std::vector<std::string> lines = w.since(from);
        EXPECT_EQ(without_web_warnings(lines), expected);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].rfind("W: Web request for ", 0), 0u) << "the web client's line comes first";
        EXPECT_EQ(cached_files(w), std::vector<std::string>{}) << "no pack and no partial file";
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_FALSE(w.active("/App/Notice"));
        EXPECT_TRUE(w.active("/App/Lessons"));
        EXPECT_FALSE(w.active("/App/LessonScreen"));
        EXPECT_TRUE(w.get<PhotoManager>("/App/LessonScreen").Images.empty());
        EXPECT_FLOAT_EQ(w.menu_spacing(), spacing) << "the panels stay as they were";
        EXPECT_EQ(w.server.hits(path), 1);

        // Nothing of the cancelled download stands in the way of the next one.
        w.server.route(path, Reply::ok(pack));
        if (lesson) w.press<PhotoLoad>(kRowPath, &PhotoLoad::LoadPhotos);
        else w.press<LocalFiles>(kRowPath, &LocalFiles::Load);
        EXPECT_EQ(w.server.hits(path), 2);
        EXPECT_FALSE(w.active("/App/Loading/Overlay"));
        EXPECT_FALSE(w.active("/App/Notice"));
        EXPECT_EQ(cached_files(w).size(), 2u) << "the pack and its record";
    }
}

// Sent without a length, the body has no share to show: the groove goes and the bytes stand alone.
TEST(DownloadFeedback, WithoutALengthTheBytesStandAloneAndTheBarGoes) {
    EntryWorld w(kLessonRow);
    const std::size_t first = 250'000;
    w.server.route(kLessonPath, Reply::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big_pack().substr(0, first), 60s));
    w.t->runtime.settle();
    const std::size_t from = w.mark();
    w.get<PhotoLoad>(kRowPath).LoadPhotos();
    ASSERT_TRUE(frames_until(w, [&] { return w.active(kDownloadCard) && !shown_bytes(w).empty(); }));
    EXPECT_EQ(shown_bytes(w), "250 KB");
    EXPECT_FALSE(w.active("/App/Loading/Overlay/Download/Track"));

    w.get<DownloadOverlay>("/App/Loading/Overlay").Cancel();
    ASSERT_TRUE(frames_until(w, [&] { return has_line(w, from, "I: Error while Downloading Data: Download cancelled"); }));
    EXPECT_EQ(cached_files(w), std::vector<std::string>{});
}

// Every kind that downloads tells the student why its download brought no pack, in one notice,
// and leaves nothing in the pack cache; the overlay is gone.
TEST(DownloadFeedback, EachCauseOfAFailedDownloadShowsItsOneNotice) {
    enum class Kind { Lesson, Quiz, Practice };
    struct Cause {
        const char* what;
        std::optional<Reply> reply;  // none: nothing listens at the address
        const char* notice;
    };
    const std::vector<Cause> causes = {
        {"refused connection", std::nullopt, kNoConnection},
        {"404", Reply::with_status(404, "<html>missing</html>"), kNotOnServer},
        {"500", Reply::with_status(500, "<html>oops</html>"), kNotOnServer},
        {"not a pack", Reply::ok("this is not a zip archive"), kPackNotOpened},
    };
    const char* kQuizPath = "/App/Quizzes/List/Q";
    for (Kind kind : {Kind::Lesson, Kind::Quiz, Kind::Practice}) {
        for (const Cause& c : causes) {
            SCOPED_TRACE(std::string(kind == Kind::Lesson ? "PhotoLoad" : kind == Kind::Quiz ? "QuizLoad" : "LocalFiles") +
                         ", " + c.what);
            // Port 9 (discard) refuses on loopback.
            const std::string dead = "http://127.0.0.1:9/";
            const std::optional<std::string> base = c.reply ? std::nullopt : std::optional<std::string>(dead);
            const std::string rows = kind == Kind::Lesson     ? kLessonRow
                                     : kind == Kind::Practice ? lesson_row("Row", R"({"type": "LocalFiles"})")
                                                              : "";
            const std::string quiz_rows = kind == Kind::Quiz ? quiz_row("Q", R"({"type": "QuizLoad", "name": "kimi1"})") : "";
            EntryWorld w(rows, base, quiz_rows);
            const std::string path = kind == Kind::Lesson ? kLessonPath : kind == Kind::Quiz ? "/packs/ushtro/kimi1" : kLink;
            if (c.reply) w.server.route(path, *c.reply);
            if (kind == Kind::Practice)
                w.get<LocalFiles>(kRowPath).mUri = c.reply ? w.server.url(kLink) : dead + kLink.substr(1);

            const std::size_t from = w.mark();
            if (kind == Kind::Lesson) w.press<PhotoLoad>(kRowPath, &PhotoLoad::LoadPhotos);
            else if (kind == Kind::Quiz) w.press<QuizLoad>(kQuizPath, &QuizLoad::LoadPhotos);
            else w.press<LocalFiles>(kRowPath, &LocalFiles::Load);

            EXPECT_TRUE(w.active("/App/Notice"));
            EXPECT_EQ(w.get<platform::TextLabel>("/App/Notice/Text").text, c.notice);
            EXPECT_FALSE(w.active("/App/Loading/Overlay"));
            EXPECT_FALSE(w.active("/App/LessonScreen"));
            EXPECT_FALSE(w.active("/App/QuizScreen"));
            EXPECT_EQ(cached_files(w), std::vector<std::string>{});
            EXPECT_EQ(has_line(w, from, "I: Error while Downloading Data: "), c.notice != kPackNotOpened);
            if (c.reply) {
                EXPECT_EQ(w.server.hits(path), 1) << "one download a press";
            }
        }
    }
}
