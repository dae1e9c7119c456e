/*
 * Compares a content manifest with the packs and images on disk and returns the differences as
 * lines of text, empty when there are none. A Checker reads the folder names, walks the listed
 * packs by kind, then checks the lesson file names and the title images. Each step adds to one
 * shared problem list and most carry on after a mismatch, so a single run can report many. Pack
 * checks first open the file, then compare its pages, points file and answer key with the
 * manifest, and the menu row with the file's location. Several checks repeat the naming and
 * drawing rules used by the app's row generators, so a change to those rules has to be made here
 * too.
 */
#include "ContentCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "RunQuietly.h"
#include "engine/ImageHeader.h"
#include "engine/ZipPack.h"
#include "packs/PageNames.h"
#include "packs/PointsFile.h"


namespace demo {

namespace fs = std::filesystem;
using nlohmann::json;

// Splits on commas and keeps empty parts: "A,,B" gives three entries and an empty key gives one
// empty entry, so the result is never empty. key_entries relies on this to report a blank key.
std::vector<std::string> split_key(const std::string& key) {
    std::vector<std::string> out(1);
    for (char ch : key) {
        if (ch == ',') out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

std::string link_name_of(const std::string& uri) {
    // The name runs from the first "%2F" to the last "?alt", so "x%2Fa%2Fb.zip?alt=1" gives
    // "a%2Fb.zip", with later separators still encoded. An empty result means that the link has no
    // such part.
    auto s = uri.find("%2F");
    auto e = uri.rfind("?alt");
    if (s == std::string::npos || e == std::string::npos || e < s + 3) return {};
    return uri.substr(s + 3, e - s - 3);
}

namespace {

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Used to leave companion files out of page and lesson listings. The whole file name is tested,
// extension included, so "pikat.txt" is left out by its last letter.
bool ends_in_a_or_t(const std::string& name) { return !name.empty() && (name.back() == 'a' || name.back() == 't'); }

// The help or solution number of page i: math + i, plus the listed numbers at most that.
int help_number(int math, const std::vector<int>& shifts, int page) {
    // The listed numbers are compared with the unshifted sum, not with the shifted result. With
    // math 0 and the list {1}, pages 0, 1 and 2 get the numbers 0, 2 and 3, so number 1 belongs to
    // no page.
    const int n = math + page;
    return n + static_cast<int>(std::count_if(shifts.begin(), shifts.end(), [n](int m) { return m <= n; }));
}

// A member, or null when there is none; never a temporary.
const json& field(const json& j, const char* key) {
    // Callers keep the result as a reference, so the null value has to outlive the call. It also
    // lets lookups be nested: a missing outer member reads as null and so does anything asked of
    // it.
    static const json none;
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it != j.end() ? *it : none;
}

// Anything that is not an array gives an empty list, and entries that are not strings are dropped,
// so a wrong entry shows up later as a difference in length or content rather than as an
// exception.
std::vector<std::string> strings(const json& j) {
    std::vector<std::string> v;
    if (j.is_array())
        for (const auto& x : j)
            if (x.is_string()) v.push_back(x.get<std::string>());
    return v;
}

std::vector<int> int_list(const json& j) {
    std::vector<int> v;
    if (j.is_array())
        for (const auto& x : j)
            if (x.is_number_integer()) v.push_back(x.get<int>());
    return v;
}

std::string str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False means that the file could not be opened; an empty file is a success with empty text.
// Binary mode keeps line endings as they are, so the points parser sees the file's own bytes.
bool read_text(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Plain files directly in a folder, by name, in byte order.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> out;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception. The sort is needed because directory order is unspecified and callers compare the
    // result with ordered lists.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class Checker {
public:
    // Keeps a reference to the manifest, which must outlive the checker, but a copy of the
    // options. A manifest that is not an object throws here, at value(), and check_manifest turns
    // that into a problem.
    Checker(const json& m, const CheckOptions& o) : m_(m), o_(o) {
        const json& f = field(m, "folders");
        package_ = str(f, "package");
        bundled_ = str(f, "bundled");
        builtins_ = str(f, "builtins");
        base_url_ = m.value("base_url", std::string());
    }

    // Meant for one call per checker, since problems gather in a member that is not cleared.
    // Problems come out in the order of the steps: packs as listed, then lessons, then title
    // images.
    std::vector<std::string> run() {
        if (package_.empty() || bundled_.empty() || builtins_.empty()) problem("manifest", "the folders are not all named");
        if (!field(m_, "packs").is_array() || field(m_, "packs").empty()) problem("manifest", "no packs listed");
        for (const auto& p : field(m_, "packs")) pack(p);
        lesson_rows();
        images();
        return problems_;
    }

private:
    void problem(const std::string& who, const std::string& what) { problems_.push_back(who + ": " + what); }

    fs::path home(const std::string& h) const {
        if (h == "package") return package_;
        if (h == "bundled") return bundled_;
        // Any name other than the two above maps to the built-ins folder.
        return builtins_;
    }

    // A built-in image named by resource name: a .png or .jpg file with a readable header.
    bool builtin_image(const std::string& name) const {
        // The .jpg is tried first, and the first file that opens decides: the .png is looked at
        // only when there is no readable .jpg of that name.
        for (const char* ext : {".jpg", ".png"}) {
            fs::path p = builtins_ / (name + ext);
            std::ifstream in(p, std::ios::binary);
            if (!in) continue;
            // Only the first 64 KiB are read, then the buffer is cut to what arrived, so that a
            // shorter file does not pass unread zero bytes to the header reader.
            std::vector<unsigned char> head(64 * 1024);
            in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
            engine::ImageSize size;
            std::string why;
            return engine::read_image_size(head.data(), head.size(), size, why) == engine::HeaderResult::Ok;
        }
        return false;
    }

    void key_entries(const std::string& id, const std::vector<std::string>& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& e = entries[i];
            // Only the last character counts, so "12B" passes while "b" and an empty entry are
            // reported.
            if (e.empty() || std::string("ABCD").find(e.back()) == std::string::npos)
                problem(id, "answer key entry " + std::to_string(i) + " (\"" + e + "\") does not end in A, B, C or D");
        }
    }

    void missing_list(const std::string& id, const std::vector<int>& missing, int pages) {
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (missing[i] < 0 || missing[i] >= pages)
                problem(id, "missing point " + std::to_string(missing[i]) + " is outside the pack's " + std::to_string(pages) + " pages");
            // Strictly ascending, so a repeated number is reported too. The section check in quiz
            // walks neighbouring entries and needs this order.
            if (i > 0 && missing[i] <= missing[i - 1]) problem(id, "missing points are not in ascending order");
        }
    }

    // Help or solution pages: page i finds the image named by its number; every such image is
    // found by some page, and the pages that find one are the ones the manifest says.
    void reachable(const std::string& id, int pages, const std::set<std::string>& help, int math,
                   const std::vector<int>& shifts, const json& expected) {
        // Two results come from one walk over the pages: the images that were found, to spot
        // orphans, and the page indexes that found one, to compare with the manifest. Names must
        // be plain decimal numbers: "05" is not found by page number 5.
        std::set<std::string> reached;
        std::vector<int> with_help;
        for (int i = 0; i < pages; ++i) {
            std::string n = std::to_string(help_number(math, shifts, i));
            if (help.count(n)) {
                reached.insert(n);
                with_help.push_back(i);
            }
        }
        for (const auto& h : help)
            if (!reached.count(h)) problem(id, "help or solution page \"" + h + "\" is reached by no page");
        // Compared only when the manifest gives an array; test_paper passes null to skip this
        // part.
        if (expected.is_array() && int_list(expected) != with_help) problem(id, "the pages with help are not the ones the manifest lists");
    }

    void points(const std::string& id, const std::optional<std::string>& text, const json& p) {
        const json& want = field(p, "points");
        // A pack may lack a points file, as long as the manifest does not list one either.
        if (!text) {
            if (!want.is_null()) problem(id, "pikat.txt is missing");
            return;
        }
        // The text must match exactly, line endings included. A "points" value that is not a
        // string throws and ends the whole check as a malformed manifest.
        if (want.is_null() || want.get<std::string>() != *text) problem(id, "pikat.txt does not read as the manifest says");
        PointsParse parsed = parse_points_file(*text);
        if (!parsed.complete()) {
            problem(id, "pikat.txt: " + parsed.error);
            return;
        }
        // These two values are optional in the manifest. They pin what the parser makes of the
        // text, so a change in parsing is noticed even when the text itself still matches.
        const json& checks = field(p, "checks");
        if (!field(checks, "math").is_null() && field(checks, "math") != parsed.points.math) problem(id, "pikat.txt gives another base");
        if (!field(checks, "missingPoints").is_null() && int_list(field(checks, "missingPoints")) != parsed.points.missingPoints)
            problem(id, "pikat.txt gives another list");
    }

    void pack(const json& p) {
        const std::string id = str(p, "id"), kind = str(p, "kind"), entry = str(p, "entry");
        if (id.empty()) {
            problem("manifest", "a pack without an id");
            return;
        }
        // The built-in kinds have no pack file to open, so they branch off before the path is
        // built.
        if (kind == "builtin-practice") return holder(p);
        if (kind == "builtin-papers") return test_tree(p);
        if (kind == "builtin-paper") return;  // checked with its tree
        const fs::path file = home(str(p, "home")) / str(p, "file");
        auto opened = engine::ZipPack::open(file.string());
        if (!opened.pack) {
            problem(id, file.string() + ": " + (opened.missing ? "no such file" : opened.error));
            return;
        }
        // The external tool runs only when the options name one. A nonzero exit is a problem,
        // reported with the tool's message or, if that is empty, with the exit number.
        if (!o_.pack_tool.empty()) {
            std::string error;
            int rc = demo::run_quietly({o_.pack_tool, "check", file.string()}, error);
            if (rc != 0) problem(id, "provim-pack check failed" + (error.empty() ? " (exit " + std::to_string(rc) + ")" : ": " + error));
        }
        const auto& imgs = opened.pack->images();
        // Only lessons and papers number their help pages apart from the question pages. In other
        // kinds, an image with a help-like name counts as an ordinary page.
        const bool split = kind == "lesson" || kind == "paper";
        std::vector<std::string> page_names;
        std::set<std::string> help;
        for (const auto& img : imgs) {
            if (split && is_help_page_name(img.name())) help.insert(img.name());
            else page_names.push_back(img.name());
        }
        const int pages = static_cast<int>(page_names.size());
        // A count absent from the manifest reads as -1, which no pack can match, so leaving it out
        // is reported.
        if (pages != p.value("pages", -1)) problem(id, "the pack has " + std::to_string(pages) + " pages, the manifest says " + std::to_string(p.value("pages", -1)));
        if (static_cast<int>(help.size()) != p.value("help_pages", -1)) problem(id, "the pack's help or solution pages do not match the manifest");
        if (pages == 0) problem(id, "the pack has no pages");
        const json& checks = field(p, "checks");
        // page_names keeps the pack's own order, so this catches a wrong order as well as a wrong
        // set of names.
        if (field(checks, "page_names").is_array() && strings(field(checks, "page_names")) != page_names)
            problem(id, "the pack does not list its pages in reading order");
        points(id, opened.pack->text("pikat.txt"), p);
        if (split) {
            PointsParse parsed = parse_points_file(opened.pack->text("pikat.txt").value_or(""));
            // points() has already reported a file that does not parse. Here that matters only if
            // there are help pages, because without the base number and the list no page can be
            // matched to them.
            if (parsed.complete())
                reachable(id, pages, help, parsed.points.math, parsed.points.missingPoints, field(checks, "help_pages"));
            else if (!help.empty())
                problem(id, "help or solution pages without a points file to number them");
        }
        const json& row = field(p, "row");
        const std::string file_rel = str(p, "file"), pack_name = str(p, "pack_name");
        if (entry == "PhotoLoad" || entry == "a123") {
            // Each menu entry builds its file location from different row fields. The branches
            // below rebuild that location in the same way and compare it with the manifest's file
            // path.
            if (str(row, "Folder") + "/" + str(row, "Name") != file_rel) problem(id, "Folder/Name does not name the pack's file");
            if (entry == "PhotoLoad" && str(p, "url") != base_url_ + file_rel) problem(id, "the download address is not base URL + pack name");
        } else if (entry == "QuizLoad") {
            if ("ushtro/" + str(row, "name") != file_rel) problem(id, "\"ushtro/\" + name does not name the pack's file");
            if (str(p, "url") != base_url_ + file_rel) problem(id, "the download address is not base URL + pack name");
            quiz(id, row, pages);
        } else if (entry == "Load" || entry == "LocalFiles" || entry == "FilesSet") {
            const std::string uri = str(row, "mUri"), name = link_name_of(uri);
            if (name.empty()) problem(id, "mUri has no link name");
            if (name != pack_name) problem(id, "pack_name is not the link name of mUri");
            if (entry == "Load" && str(row, "folder") + "/" + name != file_rel) problem(id, "folder + link name does not name the pack's file");
            // Here the link name holds the whole relative path in encoded form: "a%2Fb.zip" must
            // decode to "a/b.zip".
            if (entry == "FilesSet" && replace_all(name, "%2F", "/") != file_rel) problem(id, "the link name does not name the pack's file");
            if (entry == "LocalFiles") {
                if (str(row, "object_name") != name) problem(id, "the row object's name differs from the link name: the saved pack would never be found");
                // The link itself is fetched: it must lead to the bundled file.
                std::string path = uri.substr(0, uri.find('?'));
                // The query is cut off first, then rfind at position 0 tests for the base URL as a
                // prefix. Only the rest is decoded and compared with the file path.
                if (path.rfind(base_url_, 0) != 0 || replace_all(path.substr(base_url_.size()), "%2F", "/") != file_rel)
                    problem(id, "mUri does not lead to the bundled pack");
            }
            // FilesSet rows get no answer key check; the other two entries do.
            if (entry != "FilesSet") practice(id, p, row, pages);
        } else {
            problem(id, "unknown menu entry " + entry);
        }
    }

    void quiz(const std::string& id, const json& row, int pages) {
        // Unlike practice, a quiz has one fixed rule: key entries plus missing points must add up
        // to the drawable pages. With 30 pages, exclusions and 2 missing points, 28 pages are
        // drawable and 26 entries are needed.
        std::vector<std::string> entries = split_key(str(row, "answers"));
        std::vector<int> missing = int_list(field(row, "missing_points"));
        key_entries(id, entries);
        missing_list(id, missing, pages);
        // A quiz with exclusions draws from the pack less two pages.
        const int drawable = row.value("isEnglish", false) ? std::max(pages - 2, 0) : pages;
        if (static_cast<int>(entries.size() + missing.size()) != drawable)
            problem(id, "the answer key has " + std::to_string(entries.size()) + " entries and " + std::to_string(missing.size()) +
                            " missing points for " + std::to_string(drawable) + " pages");
        if (row.value("isShqip", false)) {
            // Every section the draw can start holds at least one question.
            if (missing.size() < 2) problem(id, "a section draw needs two missing points");
            // Missing points act as section borders. Each one but the last can start a section,
            // and the section ends at the missing point nearest to 20 pages further on.
            for (std::size_t r = 0; r + 1 < missing.size(); ++r) {
                int start = missing[r], target = 20 + start, end = missing[0];
                for (int m : missing)
                    if (std::abs(m - target) <= std::abs(end - target)) end = m;
                // Both borders are themselves left out, so a difference of 1 leaves no page
                // between them. A difference below 1 means that the nearest point is the start
                // itself or an earlier one.
                if (end - start < 2) problem(id, "the section from page " + std::to_string(start) + " holds no question");
            }
        } else if (pages < 16) {
            problem(id, "a random draw of 15 questions needs 16 pages");
        }
    }

    void practice(const std::string& id, const json& p, const json& row, int pages) {
        std::vector<std::string> entries = split_key(str(row, "urdu"));
        std::vector<int> missing = int_list(field(row, "missing"));
        key_entries(id, entries);
        missing_list(id, missing, pages);
        const std::string mode = str(field(p, "checks"), "key_mode");
        // With 20 pages and 2 missing points, "per_page" needs 20 entries and "per_question" needs
        // 18. An unknown mode is reported by itself, without a count message.
        const int want = mode == "per_page" ? pages : pages - static_cast<int>(missing.size());
        if (mode != "per_page" && mode != "per_question") problem(id, "unknown key mode \"" + mode + "\"");
        else if (static_cast<int>(entries.size()) != want)
            problem(id, "the answer key has " + std::to_string(entries.size()) + " entries where " + std::to_string(want) + " are needed");
        // Applies only when the row has isShqip and it is false; a row without the field is not
        // checked. With the default of 20 questions the pack needs at least 22 pages.
        if (row.contains("isShqip") && !row.value("isShqip", false) && pages - 2 < row.value("nrQues", 20))
            problem(id, "a drawn test of " + std::to_string(row.value("nrQues", 20)) + " questions needs " +
                            std::to_string(row.value("nrQues", 20) + 2) + " pages");
        if (row.value("isShqip", false) && mode != "per_question") problem(id, "a test taken in order needs one key entry per question");
    }

    void holder(const json& p) {
        const std::string id = str(p, "id");
        const json& row = field(p, "row");
        // A built-in practice test lists its page images in the manifest row, so the page count
        // comes from that list and not from a pack.
        std::vector<std::string> names = strings(field(row, "Pytjet"));
        for (const auto& n : names)
            if (!builtin_image(n)) problem(id, "no built-in image " + n);
        // Byte order is used, so page numbers in names need leading zeros: "p10" sorts before
        // "p2".
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        if (sorted != names) problem(id, "the pages are not named in reading order");
        std::vector<std::string> entries = split_key(str(row, "pergjigjet"));
        key_entries(id, entries);
        if (entries.size() != names.size())
            problem(id, "the answer key has " + std::to_string(entries.size()) + " entries for " + std::to_string(names.size()) + " pages");
        missing_list(id, int_list(field(row, "missingPoints")), static_cast<int>(names.size()));
        if (static_cast<int>(names.size()) != p.value("pages", -1)) problem(id, "the page count differs from the manifest");
    }

    // A folder tree for the test row generator: companion files, paper folders, their "z"
    // folders with solutions and the points file.
    void test_tree(const json& p) {
        const std::string id = str(p, "id");
        const json& row = field(p, "row");
        const std::string path = str(row, "path");
        const std::string prefix = "content/builtins/";
        // The length test guards the literal 17 used below to cut the path. Changing the prefix
        // without changing that number makes each run report a problem here.
        if (path.rfind(prefix, 0) != 0 || prefix.size() != 17) {
            problem(id, "the path does not start with the built-ins folder's 17 characters");
            return;
        }
        const fs::path folder = builtins_ / path.substr(17);
        std::map<std::string, json> papers;
        // Keyed by folder name, so two papers with the same folder collapse into the later one.
        for (const auto& paper : field(row, "papers")) papers[str(paper, "folder")] = paper;
        std::set<std::string> found;
        for (const auto& f : files_in(folder)) {
            // A companion file is recognised by an M or N as its tenth character. The length test
            // comes first so that index 9 exists.
            if (f.size() < 10 || (f[9] != 'M' && f[9] != 'N')) continue;
            // Dropping the last five characters must leave exactly the name of the paper's folder.
            std::string name = f.substr(0, f.size() - 5);
            found.insert(name);
            if (!fs::is_directory(folder / name)) problem(id, "companion file " + f + " has no paper folder");
        }
        // Compared in both directions: manifest papers without a companion file here, companion
        // files without a manifest paper below.
        for (const auto& [name, paper] : papers) {
            if (!found.count(name)) {
                problem(id, "paper " + name + " has no companion file the generator would find");
                continue;
            }
            test_paper(id + "/" + name, folder / name, path.substr(17) + "/" + name, paper);
        }
        for (const auto& name : found)
            if (!papers.count(name)) problem(id, "paper folder " + name + " is not in the manifest");
    }

    void test_paper(const std::string& id, const fs::path& dir, const std::string& resource, const json& paper) {
        // Dashes become commas so that split_key can do the splitting. "a-M1-b-c-d" gives five
        // words and the M layout, "a-b-c-d" gives four; both must have the labels "I", "d", "c" in
        // the first three places.
        std::vector<std::string> words = split_key(replace_all(str(paper, "folder"), "-", ","));
        const bool m_layout = words.size() > 1 && !words[1].empty() && words[1][0] == 'M';
        // Checked before the labels are compared, because that comparison reads words[4] or
        // words[3].
        if (words.size() < (m_layout ? 5u : 4u)) {
            problem(id, "the folder name has too few words for its labels");
        } else {
            std::vector<std::string> labels = strings(field(paper, "labels"));
            if (labels.size() != 4 || labels[0] != "I" || labels[1] != (m_layout ? words[4] : words[3]) ||
                labels[2] != (m_layout ? words[3] : words[2]))
                problem(id, "the labels are not the ones the generator makes from the folder name");
        }
        auto resources = [](const fs::path& d, const std::string& prefix) {
            std::vector<std::string> out;
            for (const auto& f : files_in(d))
                if (!ends_in_a_or_t(f)) out.push_back(prefix + f.substr(0, f.size() - 4));
            return out;
        };
        std::vector<std::string> questions = resources(dir, resource + "/");
        std::vector<std::string> solutions = resources(dir / "z", resource + "/z/");
        if (questions != strings(field(paper, "Pytjet"))) problem(id, "the question pages differ from the manifest");
        if (solutions != strings(field(paper, "Zgjidhjet"))) problem(id, "the solution pages differ from the manifest");
        for (const auto& r : questions)
            if (!builtin_image(r)) problem(id, "no built-in image " + r);
        for (const auto& r : solutions)
            if (!builtin_image(r)) problem(id, "no built-in image " + r);
        std::string text;
        if (!read_text(dir / "z" / "pikat.txt", text)) {
            problem(id, "no z/pikat.txt");
            return;
        }
        PointsParse parsed = parse_points_file(text);
        if (!parsed.complete()) {
            problem(id, "z/pikat.txt: " + parsed.error);
            return;
        }
        // Without "math" the manifest value reads as -1, which differs from any base that is not
        // negative.
        if (paper.value("math", -1) != parsed.points.math || int_list(field(paper, "missingPoints")) != parsed.points.missingPoints)
            problem(id, "z/pikat.txt differs from the manifest");
        std::set<std::string> names;
        // Solutions are matched by bare number, so the folder part up to the last slash is removed
        // before the lookup in reachable.
        for (const auto& s : solutions) names.insert(s.substr(s.rfind('/') + 1));
        reachable(id, static_cast<int>(questions.size()), names, parsed.points.math, parsed.points.missingPoints, json());
    }

    // The bundled lesson packs as the lesson row generator reads their names.
    void lesson_rows() {
        const json& r = field(m_, "lesson_rows");
        const std::string path = str(r, "path");
        const std::string prefix = "content/bundled/";
        if (path.rfind(prefix, 0) != 0) {
            problem("lesson_rows", "the path is not inside the bundled content folder");
            return;
        }
        const fs::path dir = bundled_ / path.substr(prefix.size());
        // The order matters: the first four lists are required and the fifth, the number, is
        // optional. The indexes into pos and words follow this order.
        const char* lists[] = {"possibilities_type", "possibilities_group", "possibilities_month", "possibilities_year",
                               "possibilities_number"};
        std::vector<std::vector<std::string>> words;
        for (const char* l : lists) words.push_back(strings(field(r, l)));
        std::vector<std::string> badges = strings(field(r, "images_number"));
        std::set<std::string> listed;
        // Only PhotoLoad packs are expected in the lesson folder; the names collected here are
        // compared with the files seen once the folder has been walked.
        for (const auto& p : field(m_, "packs"))
            if (str(p, "entry") == "PhotoLoad") listed.insert(str(field(p, "row"), "Name"));
        std::set<std::string> seen;
        for (const auto& f : files_in(dir)) {
            if (ends_in_a_or_t(f)) continue;
            seen.insert(f);
            int pos[5] = {-1, -1, -1, -1, -1};
            // The extension is not removed, so the last word of "a-b.zip" is "b.zip" and matches
            // only a list entry written that way.
            for (const auto& w : split_key(replace_all(f, "-", ","))) {
                for (int l = 0; l < 5; ++l) {
                    auto it = std::find(words[l].begin(), words[l].end(), w);
                    if (it == words[l].end()) continue;
                    // A second word from the same list is reported because the position can hold
                    // only one; the later match then replaces the earlier.
                    if (pos[l] >= 0) problem("lesson " + f, std::string("two words match ") + lists[l]);
                    pos[l] = static_cast<int>(it - words[l].begin());
                }
            }
            for (int l = 0; l < 4; ++l)
                if (pos[l] < 0) problem("lesson " + f, std::string("no word of ") + lists[l]);
            // A file without a number word takes badge 0, so the badge list must have at least one
            // entry as soon as there is a lesson file.
            int badge = pos[4] < 0 ? 0 : pos[4];
            if (badge >= static_cast<int>(badges.size())) problem("lesson " + f, "no badge image for its number");
        }
        for (const auto& n : listed)
            if (!seen.count(n)) problem("lesson " + n, "the lesson row generator would not list it");
        for (const auto& b : badges)
            if (!builtin_image(b)) problem("lesson_rows", "no built-in image " + b);
    }

    // Title images are a map from code to image name, and an empty map is itself a problem. A
    // value that is not a string is reported under its code instead of throwing.
    void images() {
        const json& im = field(m_, "images");
        const json& titles = field(im, "titles");
        if (!titles.is_object() || titles.empty()) problem("images", "no title images listed");
        else
            for (const auto& [code, name] : titles.items())
            if (!name.is_string() || !builtin_image(name.get<std::string>())) problem("images", "no title image for " + code);
    }

    const json& m_;
    CheckOptions o_;
    fs::path package_, bundled_, builtins_;
    std::string base_url_;
    std::vector<std::string> problems_;
};

}  // namespace

// A JSON type error anywhere ends the check, and the single "malformed" line replaces whatever had
// been found by then, because the list is lost with the checker. Exceptions of other kinds pass on
// to the caller.
std::vector<std::string> check_manifest(const json& manifest, const CheckOptions& options) {
    try {
        return Checker(manifest, options).run();
    } catch (const json::exception& e) {
        return {std::string("manifest: malformed: ") + e.what()};
    }
}

}  // namespace demo
