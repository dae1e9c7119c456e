/*
 * Checks the content behind a scene's rows without running the app: it walks the object tree,
 * finds each row's pack or embedded pages, and writes a line for each problem. A row's component
 * type decides where its pack lies and which check applies: pages with numbered help, a quiz with
 * an answer key, or a practice set. Packs are opened first and then handed to these checks, which
 * share the image decoding and number matching. A problem is reported and counted instead of
 * thrown, so one broken row does not stop the others. The totals are printed last and returned.
 */
#include "main/SceneCheck.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/ImageDecoder.h"
#include "engine/ZipPack.h"
#include "packs/FilesSet.h"
#include "packs/LinkName.h"
#include "packs/Load.h"
#include "packs/LocalFiles.h"
#include "packs/PageNames.h"
#include "packs/PhotoLoad.h"
#include "packs/PointsFile.h"
#include "packs/QuizLoad.h"
#include "packs/a123.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "screens/HelpNumber.h"
#include "screens/Holder.h"
#include "screens/PytjetHolder.h"

namespace {

using Images = std::vector<platform::Image>;

// Empty entries are kept, because an entry's position ties it to a page: "A,,B" gives "A", "",
// "B", and "A," gives "A", "". An empty key gives no entries at all, not one empty entry.
std::vector<std::string> split_key(const std::string& key) {
    std::vector<std::string> out;
    if (key.empty()) return out;
    out.emplace_back();
    for (char ch : key) {
        if (ch == ',') out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

// Plain text order, so "10" comes before "2".
bool by_name(const platform::Image& a, const platform::Image& b) { return a.name() < b.name(); }

// Serves one run: the counts in `r_` start at zero and are never reset.
class Checker {
public:
    Checker(const platform::Scene& scene, const SceneCheckOptions& o, std::ostream& out)
        : scene_(scene), o_(o), out_(out) {}

    SceneCheckResult run() {
        walk(scene_.root());
        out_ << r_.rows << (r_.rows == 1 ? " row" : " rows") << " checked: " << r_.errors
             << (r_.errors == 1 ? " error, " : " errors, ") << r_.warnings << (r_.warnings == 1 ? " warning" : " warnings")
             << "\n";
        return r_;
    }

private:
    // Where a problem is: the row, its pack, and a page ("" for the whole pack).
    struct At {
        std::string row, pack;
    };

    // The conditional picks which counter to raise. A row without a pack name prints "-" in its
    // place, so the line keeps its columns.
    void report(bool error, const At& at, const std::string& page, const std::string& what) {
        ++(error ? r_.errors : r_.warnings);
        out_ << (error ? "error " : "warning ") << at.row << " " << (at.pack.empty() ? "-" : at.pack);
        if (!page.empty()) out_ << " page " << page;
        out_ << ": " << what << "\n";
    }
    void error(const At& at, const std::string& page, const std::string& what) { report(true, at, page, what); }
    void warning(const At& at, const std::string& page, const std::string& what) { report(false, at, page, what); }

    // Depth first, a parent before its children, so reports follow the scene's order. The root has
    // no parent and is not taken as a row.
    void walk(const platform::SceneObject& o) {
        if (o.parent()) row(o);
        for (int i = 0; i < o.child_count(); ++i) walk(*o.child(i));
    }

    // The file a download address leads to when it is a file URL (or lies under the base URL
    // that --bundled stands for); empty when it leaves the machine.
    std::string local_file(const std::string& address, const std::string& base) const {
        std::string path;
        // The base URL is tried first, so an address under it leads to the bundled folder even
        // when it is itself a file URL.
        if (!o_.bundled_dir.empty() && !base.empty() && address.rfind(base, 0) == 0)
            path = o_.bundled_dir + "/" + address.substr(base.size());
        else if (address.rfind("file://", 0) == 0)
            path = address.substr(7);
        else
            return {};
        // The query is cut before unescaping: an escaped question mark (%3F) belongs to the file
        // name and must not end it. "/packs/a%20b?x=1" becomes "/packs/a b".
        path = path.substr(0, path.find('?'));
        // File URLs escape what is not a plain path character.
        std::string plain;
        for (std::size_t i = 0; i < path.size(); ++i) {
            auto hex = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
            // Both digits must exist and be hexadecimal, since `hex` does not check its input; a
            // "%" without them is copied as it stands. For "%2F" the sum is 2 * 16 + 15 = 47, a
            // slash.
            if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
                plain += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
                i += 2;
            } else {
                plain += path[i];
            }
        }
        return plain;
    }

    // The pack as the row's loading task finds it: its file, or (for kinds that download) the
    // file its address leads to. Null after reporting why.
    std::shared_ptr<const engine::ZipPack> open(const At& at, const std::string& file, const std::string& address,
                                                const std::string& base) {
        // A pack without pages does not open for a row, as in the app.
        auto open_for_row = [](const std::string& path) {
            auto o = engine::ZipPack::open(path);
            // `missing` stays false here, so a pack without pages is treated like a file that does
            // not open, not like an absent one.
            if (o.pack && o.pack->images().empty()) o = {nullptr, false, "the pack has no pages"};
            return o;
        };
        auto opened = open_for_row(file);
        if (opened.pack) return opened.pack;
        // With an address, a broken file is only a warning and control goes on to the download
        // below. Without one the row has no other source, so the check ends here.
        if (!opened.missing) {
            // A kind that downloads fetches the pack again over a cached file that does not open.
            if (address.empty()) {
                error(at, "", file + " does not open: " + opened.error);
                return nullptr;
            }
            warning(at, "", file + " does not open (" + opened.error + "); the press downloads it again");
        }
        if (address.empty()) {
            error(at, "", "no pack at " + file);
            return nullptr;
        }
        // Only content on this machine is examined; nothing is fetched. An address that leads
        // elsewhere gives a warning, because the pack may well be good.
        const std::string local = local_file(address, base);
        if (local.empty()) {
            warning(at, "", "not checked: downloads from " + address);
            return nullptr;
        }
        opened = open_for_row(local);
        if (!opened.pack) {
            error(at, "", "the download " + address + " does not open: " + (opened.missing ? "no such file" : opened.error));
            return nullptr;
        }
        return opened.pack;
    }

    // Every image decodes whole, as the screen will draw it.
    void images(const At& at, const Images& all) {
        engine::DecodeLimits strict;
        strict.strict = true;
        for (const auto& img : all) {
            std::vector<unsigned char> bytes;
            std::string why;
            engine::Pixels pixels;
            if (!img.data() || !img.data()->source) {
                error(at, img.name(), "no image");
                continue;
            }
            // `why` gets its text from whichever step failed: the read, which also refuses entries
            // with impossible sizes, or the decode. The pixels are dropped after each image.
            if (!img.data()->source->read(bytes, why) || !engine::decode_image(bytes.data(), bytes.size(), pixels, why, strict))
                error(at, img.name(), "does not decode: " + why);
        }
    }

    // Help or solution pages: page i finds the one named by its number. Pages before the first
    // and after the last page that finds one may have none (a cover, a closing page); a page
    // between them that finds none, and a help page no page finds, are faults.
    void numbered(const At& at, const Images& pages, const Images& help, std::int32_t math,
                  const std::vector<std::int32_t>& shifts, const char* what) {
        // `names` holds the help pages there are, `reached` those that some page found. Matching
        // is by name, so two help pages of one name count as reached together.
        std::set<std::string> names, reached;
        for (const auto& h : help) names.insert(h.name());
        std::vector<std::string> number(pages.size());
        int first = -1, last = -1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto n = static_cast<std::int32_t>(i);
            // The sum is made in 64 bits because `math` comes from content and, near the top of
            // its range, adding the page index would overflow 32 bits.
            number[i] = page_number_name(math, n, count_points_up_to(shifts, static_cast<std::int64_t>(math) + n));
            if (!names.count(number[i])) continue;
            reached.insert(number[i]);
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
        // With five pages where only pages 1 and 3 find help, just page 2 is tested here. When no
        // page finds any, `first` stays -1 and the loop is skipped; the loop after it then reports
        // every help page.
        for (int i = first + 1; first >= 0 && i < last; ++i)
            if (!reached.count(number[static_cast<std::size_t>(i)]))
                error(at, pages[static_cast<std::size_t>(i)].name(), std::string("no ") + what + " page \"" +
                                                                          number[static_cast<std::size_t>(i)] + "\"");
        for (const auto& h : help)
            if (!reached.count(h.name()))
                error(at, h.name(), std::string(what) + " page reached by no page");
    }

    // Leaves `math` and `shifts` as the caller set them unless the file supplies values, so the
    // caller's zero and empty list are the defaults.
    void points(const At& at, const engine::ZipPack& pack, std::int32_t& math, std::vector<std::int32_t>& shifts,
                bool has_help) {
        std::string fault;
        // The pack was opened without a fault callback, so this form of the call is needed to
        // learn why a read failed. No text and no fault means there is no such file, which matters
        // only when help pages have to be numbered.
        auto text = pack.text("pikat.txt", fault);
        if (!fault.empty()) return error(at, "", "pikat.txt does not read: " + fault);
        if (!text) {
            if (has_help) warning(at, "", "no pikat.txt: help numbers start at 0");
            return;
        }
        PointsParse parsed = parse_points_file(*text);
        if (!parsed.complete()) error(at, "", "pikat.txt: " + parsed.error);
        // A file with a fault further on can still give its `math`, while the list is used only
        // when the whole file parsed. The numbering check then works with what could be read.
        if (parsed.has_math()) math = parsed.points.math;
        if (parsed.complete()) shifts = parsed.points.missingPoints;
    }

    // Decodes every image of the pack, help pages included, before the split lists are compared.
    // The points must be read before the numbering, which depends on both values they fill in.
    void split_pack(const At& at, const engine::ZipPack& pack, const char* what) {
        PageSplit split = split_pages(pack.images());
        images(at, pack.images());
        if (split.pages.empty()) error(at, "", "no pages");
        std::int32_t math = 0;
        std::vector<std::int32_t> shifts;
        points(at, pack, math, shifts, !split.help.empty());
        numbered(at, split.pages, split.help, math, shifts, what);
    }

    // Only the last character counts, so an entry such as "12B" passes as B.
    static bool answer_letter(const std::string& entry, bool blank_ok) {
        if (entry.empty()) return false;
        const char c = entry.back();
        return (c >= 'A' && c <= 'D') || (blank_ok && c == ' ');
    }

    // Positions count from 0: a pack of 10 pages accepts 0 to 9. The negative test comes first
    // because the cast would turn -1 into a huge number.
    void missing_inside(const At& at, const std::vector<std::int32_t>& missing, std::size_t pages, const char* field) {
        for (std::int32_t m : missing)
            if (m < 0 || static_cast<std::size_t>(m) >= pages)
                error(at, "", std::string(field) + " " + std::to_string(m) + " is outside the pack's " +
                                  std::to_string(pages) + " pages");
    }

    // The answer list the row's start builds (a row not started yet: as its start will): one
    // letter an entry, " " inserted at each of `missing_points`.
    static std::vector<std::string> answer_list(const QuizLoad& q) {
        // A started row's list already holds the key and the blanks; building on it again would
        // add them twice.
        if (q.has_started()) return q.answers_list;
        std::vector<std::string> list = q.answers_list;
        for (const auto& entry : split_key(q.answers)) list.push_back(entry.empty() ? " " : entry.substr(entry.size() - 1));
        // Each blank pushes later answers one place on, so the order of the points matters. "A,B"
        // with point 1 gives "A", " ", "B". With point 5 the two answers are padded to five and
        // the blank makes six. Negative points are skipped here, as `quiz` reports them
        // separately.
        for (std::int32_t p : q.missing_points) {
            if (p < 0) continue;
            const auto at = static_cast<std::size_t>(p);
            if (at > list.size()) list.resize(at, " ");
            list.insert(list.begin() + p, " ");
        }
        return list;
    }

    void quiz(const At& at, const QuizLoad& q, const engine::ZipPack& pack) {
        const Images& pages = pack.images();
        images(at, pages);
        missing_inside(at, q.missing_points, pages.size(), "missing_points");
        const std::vector<std::string> list = answer_list(q);
        // An English quiz expects answers for two pages fewer, 8 for a pack of 10. The size test
        // keeps the unsigned subtraction from wrapping on a pack of one page.
        const std::size_t want = q.isEnglish && pages.size() >= 2 ? pages.size() - 2 : pages.size();
        // The key as written: the start pads a list cut short by a far missing point, which would
        // hide a short key.
        const std::size_t entries = split_key(q.answers).size() + (q.has_started() ? 0 : q.answers_list.size());
        const std::size_t written = entries + q.missing_points.size();
        const std::string counts = std::to_string(entries) + " entries and " + std::to_string(q.missing_points.size()) +
                                   " missing points for " + std::to_string(want) + " pages";
        if (written < want) error(at, "", "the answer key is short: " + counts);
        else if (written > want) error(at, "", "the answer key is long: " + counts);
        // A blank is a valid answer here, since it marks a page without a question. The list can
        // be longer than the pack, so an entry past the last page is named by its index instead.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!answer_letter(list[i], true) || list[i].size() != 1)
                error(at, i < pages.size() ? pages[i].name() : std::to_string(i),
                      "answer \"" + list[i] + "\" is not A, B, C, D or \" \"");
        // The random draw never picks the last page: a question there is never asked. The
        // student misses nothing that breaks, so it is a warning.
        if (!q.isShqip && want > 0 && list.size() >= want && list[want - 1] != " ")
            warning(at, want <= pages.size() ? pages[want - 1].name() : std::to_string(want - 1),
                    "the last page holds a question that the random draw never asks");
    }

    // `pages` is a copy, so sorting it leaves the caller's list alone.
    void practice(const At& at, const std::string& key, const std::vector<std::int32_t>& missing, Images pages) {
        std::sort(pages.begin(), pages.end(), by_name);
        images(at, pages);
        if (pages.empty()) error(at, "", "no pages");
        missing_inside(at, missing, pages.size(), "missing");
        // Either reading is accepted: for 10 pages with 2 in `missing`, a key of 10 entries or of
        // 8 passes. Blanks are refused here, unlike in a quiz.
        const auto entries = split_key(key);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!answer_letter(entries[i], false))
                error(at, "", "answer key entry " + std::to_string(i) + " \"" + entries[i] + "\" does not end in A, B, C or D");
        // The test reads the key by page in its drawn mode and by question in order.
        if (entries.size() != pages.size() && entries.size() + missing.size() != pages.size())
            error(at, "", "the answer key has " + std::to_string(entries.size()) + " entries for " +
                              std::to_string(pages.size()) + " pages and " + std::to_string(missing.size()) +
                              " without a question");
    }

    // The first component type that matches decides the check, so an object counts as one row at
    // most. An object with none of these types is passed over without a word.
    void row(const platform::SceneObject& o) {
        At at{scene_.path_of(o), ""};
        const platform::Files& files = *scene_.services().files;
        const std::string cache = files.data_folder() + "/AssetData/";
        const std::string package = files.package_folder() + "/";
        if (auto* e = o.get<PhotoLoad>()) {
            ++r_.rows;
            at.pack = e->Folder + "/" + e->Name;
            if (auto p = open(at, cache + at.pack + ".vexa3d", e->config_url + at.pack, e->config_url))
                split_pack(at, *p, "help");
        } else if (auto* e = o.get<a123>()) {
            ++r_.rows;
            at.pack = e->Folder + "/" + e->Name;
            // The empty address says that nothing can be downloaded, so an absent or broken file
            // is an error at once.
            if (auto p = open(at, package + at.pack, "", "")) split_pack(at, *p, "help");
        } else if (auto* e = o.get<QuizLoad>()) {
            ++r_.rows;
            at.pack = "ushtro/" + e->name;
            if (auto p = open(at, cache + at.pack + ".vexa3d", e->config_url + at.pack, e->config_url)) quiz(at, *e, *p);
        } else if (auto* e = o.get<LocalFiles>()) {
            ++r_.rows;
            // Without a link name the object's own name stands in, so the check can still go on.
            // The empty base below means that only a file URL can be followed to a local file.
            at.pack = link_name(e->mUri).value_or(o.name());
            if (auto p = open(at, cache + at.pack + ".vexa3d", e->mUri, ""))
                practice(at, e->urdu, e->missing, p->images());
        } else if (auto* e = o.get<Load>()) {
            ++r_.rows;
            auto name = link_name(e->mUri);
            // The row is already counted; without a name there is no path to open, so its check
            // ends with this error.
            if (!name) return error(at, "", "mUri \"" + e->mUri + "\" has no link name");
            at.pack = e->folder + "/" + *name;
            if (auto p = open(at, package + at.pack, "", "")) practice(at, e->urdu, e->missing, p->images());
        } else if (auto* e = o.get<FilesSet>()) {
            ++r_.rows;
            auto name = link_name(e->mUri);
            if (!name) return error(at, "", "mUri \"" + e->mUri + "\" has no link name");
            at.pack = with_slashes(*name);
            if (auto p = open(at, package + at.pack, "", "")) split_pack(at, *p, "solution");
        } else if (auto* e = o.get<Holder>()) {
            // The pages are held by the component itself. No pack is opened, and reports show "-"
            // for it.
            ++r_.rows;
            practice(at, e->pergjigjet, e->missingPoints, e->Pytjet);
        } else if (auto* e = o.get<PytjetHolder>()) {
            ++r_.rows;
            // Pages are sorted before the numbering because a page's position gives its number.
            // The solutions are found by name, so their order does not matter. The starting number
            // and the shifts come from the component, not from a points file.
            Images pages = e->Pytjet, solutions = e->Zgjidhjet;
            std::sort(pages.begin(), pages.end(), by_name);
            images(at, pages);
            images(at, solutions);
            if (pages.empty()) error(at, "", "no pages");
            numbered(at, pages, solutions, e->math, e->missingPoints, "solution");
        }
    }

    // The scene and the stream are borrowed and must outlive the checker; the options are copied.
    const platform::Scene& scene_;
    SceneCheckOptions o_;
    std::ostream& out_;
    SceneCheckResult r_;
};

}  // namespace

// A fresh checker for each call keeps the counts of separate scenes apart.
SceneCheckResult check_scene(const platform::Scene& scene, const SceneCheckOptions& options, std::ostream& out) {
    return Checker(scene, options, out).run();
}
