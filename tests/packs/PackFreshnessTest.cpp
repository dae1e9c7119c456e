// What an operator controls about cached packs: the digest a download is checked against (from a
// sidecar beside the pack or from the settings), the download that says why a base URL is empty,
// the record of each cached pack's validators, and the daily or forced check of a cached pack
// that replaces a changed one for the next open without touching the one on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>

#include "engine/RemoteSettingsClient.h"
#include "engine/ZipPack.h"
#include "packs/EntryWorld.h"
#include "packs/PackFreshness.h"
#include "packs/PackServer.h"
#include "packs/LocalFiles.h"
#include "packs/PhotoLoad.h"
#include "packs/QuizLoad.h"
#include "platform/RemoteSettings.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoManager.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

const std::string kHex = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
const char* kList = "/App/Lessons/B/Box/Scroll/List/";

std::string rows(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += std::string(i > 1 ? ", " : "") +
               lesson_row("Row" + std::to_string(i), R"({"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"})");
    return out;
}

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A new settings document, fetched at once: `extra` are more members of it.
void settle_settings(EntryWorld& w, const std::string& base, const std::string& extra = "") {
    w.server.route("/settings.json", Reply::ok(R"({"urlAndroid": ")" + base + R"(", "urlIOS": ")" + base + R"(")" +
                                               (extra.empty() ? "" : ", " + extra) + "}"));
    platform::RemoteSettings& remote = *w.t->runtime.services().remote;
    dynamic_cast<engine::RemoteSettingsClient&>(remote).set_reuse_interval({});
    remote.fetch({}, {});
    w.t->runtime.idle(600);
}

platform::Task<> keep_digest(platform::Task<std::string> digesting, std::string* out) {
    *out = co_await std::move(digesting);
}

std::vector<std::string> lines_with(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace

TEST(PackFreshness, SidecarsRecordsAndDatesAreReadWithinTheirBounds) {
    struct Sidecar {
        std::string text;
        std::string digest;  // empty: refused
    };
    std::string upper = kHex;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    const std::vector<Sidecar> sidecars = {
        {kHex, kHex},
        {kHex + "\n", kHex},
        {upper + "  m1\n", kHex},
        {kHex + " *Matematike/m1\r\n", kHex},
        {kHex + "\tm1", kHex},
        {kHex.substr(1), ""},
        {kHex + "0", ""},
        {"sha256:" + kHex, ""},
        {kHex + "  m1\n" + kHex + "  m2\n", ""},
        {"<html>" + kHex + "</html>", ""},
        {kHex + "  " + std::string(500, 'n'), ""},
        {"", ""},
    };
    for (const Sidecar& s : sidecars) {
        std::string error;
        auto digest = parse_digest_sidecar(s.text, error);
        EXPECT_EQ(digest.value_or(""), s.digest) << s.text;
        EXPECT_EQ(error.empty(), !s.digest.empty()) << s.text;
    }

    EXPECT_EQ(sidecar_address("https://h/packs/Matematike/m1"), "https://h/packs/Matematike/m1.sha256");
    EXPECT_EQ(sidecar_address("https://h/o/ushtro%2Fm1?alt=media&token=t"), "https://h/o/ushtro%2Fm1.sha256?alt=media&token=t");

    EXPECT_EQ(parse_utc_time("1970-01-02"), 86400);
    EXPECT_EQ(parse_utc_time("2026-12-25T06:00:00Z"), 1798178400);
    for (const char* bad : {"2026-02-30", "2026-13-01", "2026-12-25T24:00:00Z", "2026-12-25 06:00:00", "1798178400",
                            "2026-12-25T06:00:00+01:00", ""})
        EXPECT_FALSE(parse_utc_time(bad)) << bad;

    const PackRecord record{"\"v1\"", "Wed, 21 Oct 2026 07:28:00 GMT", 1798178400};
    auto back = parse_record(format_record(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->etag, record.etag);
    EXPECT_EQ(back->last_modified, record.last_modified);
    EXPECT_EQ(back->checked, record.checked);
    // A validator the record cannot hold is left out, so the next check asks without it.
    back = parse_record(format_record({std::string(600, 'e'), "a\nchecked 1", 5}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->etag, "");
    EXPECT_EQ(back->last_modified, "");
    EXPECT_EQ(back->checked, 5);
    for (const char* bad : {"", "etag \"v1\"\n", "checked soon\n", "checked 1\nowner me\n", "checked -1\n",
                            "etag \"v1\"\x01\nchecked 1\n"})
        EXPECT_FALSE(parse_record(bad)) << bad;
    EXPECT_EQ(parse_record("etag \"v1\"\r\nchecked 7\r\n").value_or(PackRecord{}).etag, "\"v1\"");
    EXPECT_FALSE(parse_record("checked 1\n" + std::string(kMaxPackRecordBytes, '\n')));

    struct Due {
        std::int64_t checked;
        std::optional<std::int64_t> refresh_after;
        bool due;
    };
    const std::int64_t t = 1798178400, day = kPackCheckInterval;
    for (const Due& d : std::vector<Due>{{t - day + 60, std::nullopt, false},
                                         {t - day, std::nullopt, true},
                                         {t + 3600, std::nullopt, true},  // the clock was set back
                                         {t - 3600, t - 60, true},        // forced after the last check
                                         {t - 60, t - 3600, false},       // checked since it was forced
                                         {t - 3600, t + 60, false}})      // forced from a time still to come
        EXPECT_EQ(check_due({"", "", d.checked}, t, d.refresh_after), d.due) << d.checked - t;
}

// What each way of publishing a digest gives the download, and what a source that fails says.
TEST(PackFreshness, TheDigestComesFromTheSourceTheSettingsName) {
    EntryWorld w(rows(1));
    const std::string address = w.base_url() + "Matematike/m1";
    const std::string sidecar = "/packs/Matematike/m1.sha256";
    struct Case {
        const char* what;
        std::string settings;
        std::optional<Reply> sidecar;
        std::string digest;
        std::string warning;  // the one warning of the case, empty: none
    };
    const std::vector<Case> cases = {
        {"no digest by default", "", Reply::ok(kHex), "", ""},
        {"none", R"("pack_digests": "none")", Reply::ok(kHex), "", ""},
        {"a sidecar as sha256sum writes it", R"("pack_digests": "sidecar")", Reply::ok(kHex + "  m1\n"), kHex, ""},
        {"no sidecar on the server", R"("pack_digests": "sidecar")", std::nullopt, "",
         "W: Pack digest: the sidecar of Matematike/m1 could not be fetched: HTTP status 404; the pack is "
         "downloaded without a digest"},
        {"a sidecar past the bound", R"("pack_digests": "sidecar")", Reply::ok(std::string(100000, 'a')), "",
         "W: Pack digest: the sidecar of Matematike/m1 could not be fetched: Download stopped: larger than the "
         "limit of 512 bytes; the pack is downloaded without a digest"},
        {"a sidecar that is no digest", R"("pack_digests": "sidecar")", Reply::ok("<html>moved</html>"), "",
         "W: Pack digest: the sidecar of Matematike/m1 is not 64 hex digits; the pack is downloaded without a "
         "digest"},
        {"a digest in the settings", R"("pack_digests": "settings", "sha256:Matematike/m1": ")" + kHex + "\"",
         std::nullopt, kHex, ""},
        {"the settings without one", R"("pack_digests": "settings", "sha256:Matematike/m2": ")" + kHex + "\"",
         std::nullopt, "",
         "W: Pack digest: the remote settings give no \"sha256:Matematike/m1\"; the pack is downloaded without a "
         "digest"},
        {"a setting that is no digest", R"("pack_digests": "settings", "sha256:Matematike/m1": "abc")", std::nullopt, "",
         "W: Pack digest: the remote setting \"sha256:Matematike/m1\" is not 64 hex digits; the pack is downloaded "
         "without a digest"},
        {"an unknown source", R"("pack_digests": "server")", Reply::ok(kHex), "",
         "W: Remote setting \"pack_digests\" is \"server\", not \"none\", \"sidecar\" or \"settings\"; packs are "
         "downloaded without a digest"},
    };
    auto& entry = w.get<PhotoLoad>(std::string(kList) + "Row1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle_settings(w, w.base_url(), c.settings);
        w.server.route(sidecar, c.sidecar.value_or(Reply::with_status(404, "none")));
        const int hits = w.server.hits(sidecar);
        const std::size_t from = w.mark();
        std::string digest = "unset";
        w.t->runtime.scheduler().start(entry, keep_digest(pack_digest(&entry, "Matematike/m1", address), &digest));
        w.t->runtime.idle(600);
        EXPECT_EQ(digest, c.digest);
        std::vector<std::string> warnings = lines_with(w.since(from), "W: ");
        std::erase_if(warnings, [](const std::string& l) { return l.rfind("W: Web request for ", 0) == 0; });
        EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
        const bool asks = std::string(c.settings).find("sidecar") != std::string::npos;
        EXPECT_EQ(w.server.hits(sidecar) - hits, asks ? 1 : 0);
    }
}

// A press with a published digest asks for the sidecar first and then downloads, saves and opens
// the pack as before, writing only the download's own lines.
TEST(PackFreshness, APressFetchesTheSidecarBeforeThePackAndWritesOnlyItsOwnLines) {
    EntryWorld w(rows(1));
    settle_settings(w, w.base_url(), R"("pack_digests": "sidecar")");
    const std::string pack = pack_bytes(lesson_pack({"001"}));
    const fs::path dir = make_temp_dir("sidecar");
    write_file(dir / "m1", pack);
    const Outcome sum = run_program("cd '" + dir.string() + "' && sha256sum m1");
    fs::remove_all(dir);
    ASSERT_EQ(sum.code, 0) << sum.out;
    w.server.route("/packs/Matematike/m1", Reply::ok(pack));
    w.server.route("/packs/Matematike/m1.sha256", Reply::ok(sum.out));

    const std::size_t from = w.mark();
    w.press<PhotoLoad>(std::string(kList) + "Row1", &PhotoLoad::LoadPhotos);
    std::string shown = (w.cache() / "Matematike" / "m1.vexa3d").string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_EQ(w.since(from), (std::vector<std::string>{"I: Failed to load DataCrate!",
                                                       "I: " + w.base_url() + "Matematike/m1", "I: Success",
                                                       "I: Saved Data to: " + shown}));
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1.sha256"), 1);
    EXPECT_EQ(w.server.hits("/packs/Matematike/m1"), 1);
    EXPECT_EQ(read_file(w.cache() / "Matematike" / "m1.vexa3d"), pack);
    EXPECT_TRUE(w.active("/App/LessonScreen"));
}

// Needs the web client's digest check: a body whose SHA-256 differs from the published one is
// not kept, and the student hears the pack did not open.
TEST(PackFreshness, APackThatDoesNotMatchItsSidecarIsNotSaved) {
    EntryWorld w(rows(1));
    settle_settings(w, w.base_url(), R"("pack_digests": "sidecar")");
    const std::string pack = pack_bytes(lesson_pack({"001"}));
    w.server.route("/packs/Matematike/m1", Reply::ok(pack));
    w.server.route("/packs/Matematike/m1.sha256", Reply::ok(kHex + "  m1\n"));
    w.press<PhotoLoad>(std::string(kList) + "Row1", &PhotoLoad::LoadPhotos);
    EXPECT_FALSE(fs::exists(w.cache() / "Matematike" / "m1.vexa3d"));
    EXPECT_FALSE(fs::exists(w.cache() / "Matematike" / "m1.vexa3d.part"));
    EXPECT_TRUE(w.active("/App/Notice"));
    EXPECT_FALSE(w.active("/App/LessonScreen"));
}

// A download for a press with no base URL says why: no document came, or it gives none. The
// Part's lines keep their order; no request is made for the bare pack name.
TEST(PackFreshness, AnEmptyBaseUrlSaysWhyInsteadOfNamingAnAddressWithoutAScheme) {
    const char* scene = R"({"objects": [
      {"name": "Row", "components": [{"type": "PhotoLoad", "Folder": "Matematike", "Name": "m1"}]},
      {"name": "Loading", "components": [{"type": "loadingless"}], "children": [{"name": "Overlay", "active": false}]},
      {"name": "Notice", "active": false, "components": [{"type": "Notice"}],
       "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}]})";
    struct Case {
        const char* what;
        Reply settings;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"the settings fetch failed", Reply::with_status(503, "down"), "no settings document arrived"},
        {"the document has an empty base URL", Reply::ok(R"({"urlAndroid": ""})"), "the settings document gives none"},
        {"the document has none", Reply::ok(R"({"adInt": 2})"), "the settings document gives none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        server.route("/settings.json", c.settings);
        TestRuntime t([&](engine::RuntimeOptions& o) { o.settings_url = server.url("/settings.json"); });
        t.load(scene);
        t.runtime.settle();
        t.runtime.idle(600);
        const std::size_t from = t.log_lines().size();
        t.at("/Row").get<PhotoLoad>()->LoadPhotos();
        t.runtime.idle(600);
        std::vector<std::string> lines = t.log_lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
        std::erase_if(lines, [](const std::string& l) { return l.rfind("W: Scene lookup", 0) == 0; });
        EXPECT_EQ(lines, (std::vector<std::string>{"I: Failed to load DataCrate!", "I: Matematike/m1",
                                                   "I: Error while Downloading Data: the base URL is empty: " +
                                                       c.reason}));
        EXPECT_FALSE(t.at("/Loading/Overlay").active_self());
    }
}

namespace {

// A world whose packs come from a server that answers conditional requests.
struct CheckWorld {
    PackServer packs;
    EntryWorld w;
    fs::path file;

    explicit CheckWorld(int row_count) : w(rows(row_count), packs.url("/packs/")) {
        file = w.cache() / "Matematike" / "m1.vexa3d";
    }
    // Presses the row and returns the lines it wrote, the web client's own warnings left out.
    std::vector<std::string> press(int row) {
        const std::size_t from = w.mark();
        w.press<PhotoLoad>(std::string(kList) + "Row" + std::to_string(row), &PhotoLoad::LoadPhotos);
        std::vector<std::string> lines = w.since(from);
        std::erase_if(lines, [](const std::string& l) { return l.rfind("W: Web request for ", 0) == 0; });
        return lines;
    }
    std::optional<PackRecord> record() {
        if (!fs::exists(record_path(file.string()))) return std::nullopt;
        return parse_record(read_file(record_path(file.string())));
    }
    void set_record(const PackRecord& r) { write_file(record_path(file.string()), format_record(r)); }
    std::vector<std::string> pages_on_file() {
        auto opened = engine::ZipPack::open(file.string());
        std::vector<std::string> out;
        if (opened.pack)
            for (const auto& i : opened.pack->images()) out.push_back(i.name());
        return out;
    }
    std::vector<std::string> pages_on_screen() {
        std::vector<std::string> out;
        for (const auto& i : w.get<PhotoManager>("/App/LessonScreen").Images) out.push_back(i.name());
        return out;
    }
};

const std::string kChanged = "I: Pack check: Matematike/m1 changed on the server; the next open reads the new copy";

}  // namespace

// The first download keeps its validators; an open within the day asks nothing; a day later the
// check brings the server's new copy into the cache for the next open, while the entry that
// opened keeps showing, and importing again, the copy it holds.
TEST(PackFreshness, ACachedPackIsCheckedOnceADayAndAChangedOneServesTheNextOpen) {
    CheckWorld c(4);
    const std::string v1 = pack_bytes(lesson_pack({"001", "002"}, "1#2"));
    const std::string v2 = pack_bytes(lesson_pack({"101", "102", "103"}, "3#4"));
    c.packs.serve("/packs/Matematike/m1", {v1, "\"v1\"", "Wed, 21 Oct 2026 07:28:00 GMT"});

    const std::int64_t before = now();
    c.press(1);
    ASSERT_EQ(read_file(c.file), v1);
    auto record = c.record();
    ASSERT_TRUE(record) << "the download keeps its validators";
    EXPECT_EQ(record->etag, "\"v1\"");
    EXPECT_EQ(record->last_modified, "Wed, 21 Oct 2026 07:28:00 GMT");
    EXPECT_GE(record->checked, before);

    // Another row of the same pack opens the cached file the same day: no request.
    EXPECT_EQ(c.press(2), std::vector<std::string>{});
    EXPECT_EQ(c.packs.requests("/packs/Matematike/m1").size(), 1u);

    // A day later the server has a corrected pack.
    c.set_record({"\"v1\"", "Wed, 21 Oct 2026 07:28:00 GMT", now() - kPackCheckInterval - 60});
    c.packs.serve("/packs/Matematike/m1", {v2, "\"v2\"", "Thu, 24 Dec 2026 09:00:00 GMT"});
    EXPECT_EQ(c.press(3), std::vector<std::string>{kChanged}) << "none of a press's download lines";
    EXPECT_EQ(c.packs.requests("/packs/Matematike/m1").size(), 2u);
    EXPECT_EQ(c.pages_on_screen(), (std::vector<std::string>{"001", "002"})) << "the copy that opened";
    EXPECT_EQ(read_file(c.file), v2);
    EXPECT_FALSE(fs::exists(c.file.string() + ".new"));
    EXPECT_FALSE(fs::exists(c.file.string() + ".new.part"));
    record = c.record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->etag, "\"v2\"");
    EXPECT_EQ(record->last_modified, "Thu, 24 Dec 2026 09:00:00 GMT");

    // The entry imports what it holds again, read from the file it opened before the change.
    auto& viewer = c.w.get<PhotoManager>("/App/LessonScreen");
    viewer.missingPoints.clear();
    EXPECT_EQ(c.press(3), std::vector<std::string>{});
    EXPECT_EQ(c.pages_on_screen(), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(viewer.missingPoints, std::vector<std::int32_t>{2});
    // A row that opens the pack now reads the new copy, and asks nothing: it was just checked.
    EXPECT_EQ(c.press(4), std::vector<std::string>{});
    EXPECT_EQ(c.pages_on_screen(), (std::vector<std::string>{"101", "102", "103"}));
    EXPECT_EQ(viewer.missingPoints, std::vector<std::int32_t>{4});
    EXPECT_EQ(c.packs.requests("/packs/Matematike/m1").size(), 2u);
}

// The operator's "refresh_after" makes a check older than it due once the time has come; a pack
// cached without a record starts its day at its first open, unless a refresh is forced.
TEST(PackFreshness, TheSettingsForceACheckAndAPackWithoutARecordStartsItsDay) {
    const std::string v1 = pack_bytes(lesson_pack({"001"}));
    const std::int64_t t = now();
    auto iso = [](std::int64_t seconds) {
        const std::chrono::sys_days day{std::chrono::days{seconds / 86400}};
        const std::chrono::year_month_day date{day};
        const std::int64_t in_day = seconds % 86400;
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60));
        return std::string(text);
    };
    struct Case {
        const char* what;
        std::optional<std::int64_t> checked;  // none: no record
        std::string settings;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"checked an hour ago", t - 3600, "", false},
        {"forced since", t - 3600, R"("refresh_after": ")" + iso(t - 600) + "\"", true},
        {"forced by a date", t - 2 * 86400, R"("refresh_after": ")" + iso(t - 86400).substr(0, 10) + "\"", true},
        {"forced before the last check", t - 600, R"("refresh_after": ")" + iso(t - 3600) + "\"", false},
        {"forced from a time to come", t - 3600, R"("refresh_after": ")" + iso(t + 3600) + "\"", false},
        {"no record", std::nullopt, "", false},
        {"no record, forced", std::nullopt, R"("refresh_after": ")" + iso(t - 60) + "\"", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CheckWorld c(1);
        c.packs.serve("/packs/Matematike/m1", {v1, "\"v1\"", ""});
        settle_settings(c.w, c.packs.url("/packs/"), k.settings);
        fs::create_directories(c.file.parent_path());
        write_file(c.file, v1);
        if (k.checked) c.set_record({"\"v1\"", "", *k.checked});
        std::vector<std::string> lines = c.press(1);
        EXPECT_EQ(c.packs.requests("/packs/Matematike/m1").size(), k.asks ? 1u : 0u);
        EXPECT_EQ(lines_with(lines, "Pack check").size(), k.asks ? 1u : 0u) << ::testing::PrintToString(lines);
        auto record = c.record();
        ASSERT_TRUE(record);
        if (k.asks || !k.checked) {
            EXPECT_GE(record->checked, t) << "checked now";
        } else {
            EXPECT_EQ(record->checked, *k.checked);
        }
        EXPECT_EQ(read_file(c.file), v1);
    }
}

// A check that fails leaves the cached copy as it is, and no file of its own beside it; the server
// that answered is not asked again the same day, a server that could not be reached is.
TEST(PackFreshness, AFailedCheckKeepsTheCachedCopy) {
    const std::string v1 = pack_bytes(lesson_pack({"001"}));
    struct Case {
        const char* what;
        PackServer::Pack served;
        bool offline;
        std::string warning;
        bool recorded;
    };
    const std::vector<Case> cases = {
        {"gone from the server", {"gone", "", "", 404}, false,
         "W: Pack check: Matematike/m1 failed: HTTP status 404; the cached copy stays", true},
        {"not a pack", {"<html>maintenance</html>", "\"v9\"", "", 200}, false,
         "W: Pack check: the server's copy of Matematike/m1 does not open; the cached copy stays", true},
        {"a pack without pages", {pack_bytes({{"pikat.txt", bytes_of("1#2"), false}}), "\"v9\"", "", 200}, false,
         "W: Pack check: the server's copy of Matematike/m1 does not open; the cached copy stays", true},
        {"no server", {}, true, "W: Pack check: Matematike/m1 failed: ", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CheckWorld c(1);
        c.packs.serve("/packs/Matematike/m1", k.served);
        if (k.offline) settle_settings(c.w, "http://127.0.0.1:9/packs/");
        fs::create_directories(c.file.parent_path());
        write_file(c.file, v1);
        const std::int64_t old = now() - 2 * kPackCheckInterval;
        c.set_record({"\"v1\"", "", old});
        std::vector<std::string> checks = lines_with(c.press(1), "Pack check");
        ASSERT_EQ(checks.size(), 1u) << ::testing::PrintToString(checks);
        EXPECT_EQ(checks[0].rfind(k.warning, 0), 0u) << checks[0];
        EXPECT_EQ(read_file(c.file), v1);
        EXPECT_EQ(c.pages_on_screen(), std::vector<std::string>{"001"});
        EXPECT_FALSE(fs::exists(c.file.string() + ".new"));
        EXPECT_FALSE(fs::exists(c.file.string() + ".new.part"));
        auto record = c.record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->etag, "\"v1\"");
        EXPECT_EQ(record->checked > old, k.recorded);
    }
}

// Needs the web client's conditional requests: the check sends the validators the download kept,
// an unchanged pack costs a 304 and only moves the check time, and a changed one arrives.
TEST(PackFreshness, TheCheckSendsTheSavedValidatorsAndAnUnchangedPackCostsA304) {
    CheckWorld c(2);
    const std::string v1 = pack_bytes(lesson_pack({"001"}));
    const std::string modified = "Wed, 21 Oct 2026 07:28:00 GMT";
    c.packs.serve("/packs/Matematike/m1", {v1, "\"v1\"", modified});
    c.press(1);
    ASSERT_EQ(read_file(c.file), v1);

    const std::int64_t old = now() - 2 * kPackCheckInterval;
    c.set_record({"\"v1\"", modified, old});
    EXPECT_EQ(c.press(2), std::vector<std::string>{"I: Pack check: Matematike/m1 is current"});
    auto requests = c.packs.requests("/packs/Matematike/m1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].if_none_match, "") << "a press's download is not conditional";
    EXPECT_EQ(requests[1].if_none_match, "\"v1\"");
    EXPECT_EQ(requests[1].if_modified_since, modified);
    EXPECT_EQ(c.packs.answered("/packs/Matematike/m1", 304), 1);
    EXPECT_EQ(read_file(c.file), v1);
    auto record = c.record();
    ASSERT_TRUE(record);
    EXPECT_GT(record->checked, old);
    EXPECT_EQ(record->etag, "\"v1\"");
}

// The quiz and practice rows check their cached packs at their own addresses: the base URL and
// "ushtro/" + the quiz's name, and the storage link itself.
TEST(PackFreshness, EachCacheKindChecksAtItsOwnAddress) {
    PackServer packs;
    const std::string link = "/o/Teste%2Fprova1?alt=media&token=t";
    EntryWorld w(lesson_row("Practice", R"({"type": "LocalFiles", "mUri": ")" + packs.url(link) + R"("})"),
                 packs.url("/packs/"), quiz_row("Quiz", R"({"type": "QuizLoad", "name": "q1"})"));
    const std::string v1 = pack_bytes(lesson_pack({"001", "002"}));
    const std::string v2 = pack_bytes(lesson_pack({"101", "102"}));
    struct Case {
        const char* what;
        std::string served;  // the path on the server
        fs::path file;
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"a quiz", "/packs/ushtro/q1", w.cache() / "ushtro" / "q1.vexa3d",
         [&] { w.press<QuizLoad>(std::string(kQuizList) + "Quiz", &QuizLoad::LoadPhotos); }},
        {"a practice test", link, w.cache() / "prova1.vexa3d",
         [&] { w.press<LocalFiles>(std::string(kList) + "Practice", &LocalFiles::Load); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        packs.serve(c.served, {v2, "\"v2\"", ""});
        fs::create_directories(c.file.parent_path());
        write_file(c.file, v1);
        write_file(record_path(c.file.string()), format_record({"\"v1\"", "", now() - 2 * kPackCheckInterval}));
        const std::size_t from = w.mark();
        c.press();
        EXPECT_EQ(lines_with(w.since(from), "Pack check").size(), 1u);
        EXPECT_EQ(packs.requests(c.served).size(), 1u);
        EXPECT_EQ(read_file(c.file), v2);
    }
}
