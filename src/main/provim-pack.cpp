// provim-pack: the content authors' pack tool. Builds a pack from a folder, lists a pack, and
// checks that every image of a pack decodes and that its points file parses.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/ImageHeader.h"
#include "engine/PackWriter.h"
#include "engine/PageText.h"
#include "engine/PageTextReader.h"
#include "engine/ZipArchive.h"
#include "engine/ZipPack.h"
#include "packs/PageNames.h"
#include "packs/PointsFile.h"

namespace {

namespace fs = std::filesystem;

// Goes to standard output with exit 0 for --help, and to standard error after the reason when
// bad_arguments turns a command line down.
const char* usage =
    "usage: provim-pack build DIR OUT   pack the images (.png, .jpg, .jpeg) and .txt files directly\n"
    "                                   in DIR, in byte order of their names, into the pack OUT\n"
    "       provim-pack build --ocr [--jobs N] DIR OUT\n"
    "                                   the same, and read the words of every image into the\n"
    "                                   page-text asset page-text.json (language sqi), N pages at\n"
    "                                   a time (default: one a processor)\n"
    "       provim-pack list PACK       one line per entry: \"image NAME WIDTHxHEIGHT\" or \"text NAME BYTES\"\n"
    "       provim-pack check PACK      decode every image whole, count pages and help or solution pages,\n"
    "                                   and parse pikat.txt and page-text.json when the pack has them\n"
    "       provim-pack --help\n"
    "Exit status: 0 success, 1 a file is bad or cannot be written, 2 bad arguments.\n";

// A recogniser a thread, each with its model (about 20 MB).
constexpr int kMaxJobs = 64;

// Gives back exit status 2, so main can return the call directly. That keeps a wrong command line
// apart from a bad file, which ends with 1 through fail.
int bad_arguments(const std::string& why) {
    std::cerr << "provim-pack: " << why << "\n" << usage;
    return 2;
}

// Gives back 1 so that build and list can stop with `return fail(...)`. The checks of a pack
// mostly ignore the value and count the problem themselves, because they go on to the next page.
int fail(const std::string& file, const std::string& why) {
    std::cerr << "provim-pack: " << file << ": " << why << "\n";
    return 1;
}

// Only the characters of s are lowered, so the suffix must be given in lower case: ".txt" matches
// "NOTES.TXT", but ".TXT" would match nothing.
bool ends_with_ci(const std::string& s, const std::string& suffix) {
    // Without this test a name shorter than the suffix would put the start of the comparison
    // before the beginning of s.
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Replaces whatever out held with the whole file. An empty file is a success with no bytes, so a
// caller that needs content must look at it itself.
bool read_bytes(const fs::path& p, std::vector<unsigned char>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A file whose time cannot be read gets 0 rather than an error, so a missing time alone does not
// stop a build.
std::time_t mtime_of(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// The words of every image entry, in the pack's order, as the page-text asset. Pages are read
// `jobs` at a time, each thread with a recogniser of its own; each page's words land in its own
// place, so the asset is the same whatever the number of threads. The first page that fails, in
// the pack's order, is the one reported.
bool read_page_text(const std::vector<engine::PackEntry>& entries, unsigned jobs, engine::PackEntry& asset,
                    std::string& file, std::string& error) {
    // Pointers into entries, so the caller must not add to that list until this function returns.
    // build appends the finished asset only afterwards.
    std::vector<const engine::PackEntry*> images;
    for (const auto& e : entries)
        if (e.store) images.push_back(&e);  // the images
    // Both lists get their full size before a thread starts. Each thread then writes only the
    // slots of the indexes it took, which needs no lock, and no slot moves in memory.
    std::vector<engine::PageTextPage> pages(images.size());
    std::vector<std::string> errors(images.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex open_mutex;
    std::string open_error;
    // The body of every thread. A recogniser that does not open ends its own thread and, through
    // failed, stops the others from taking more pages. The whole reading then fails, even if other
    // threads opened theirs.
    auto reading = [&] {
        engine::PageTextReader reader;
        std::string why;
        if (!reader.open("sqi", why)) {
            std::lock_guard lock(open_mutex);
            if (open_error.empty()) open_error = why;
            failed = true;
            return;
        }
        // The flag is looked at only before an index is taken, so a page once taken is read to its
        // end. Indexes go out in rising order, so when page 7 fails, pages 0 to 6 were all taken
        // and will have their errors filled in before the join. This is what makes the first bad
        // page in pack order the one reported, whichever thread fails first.
        while (!failed) {
            const std::size_t i = next++;
            if (i >= images.size()) break;
            engine::Pixels pixels;
            engine::PageTextPage& page = pages[i];
            page.entry = images[i]->name;
            if (!engine::decode_image(images[i]->bytes.data(), images[i]->bytes.size(), pixels, errors[i]) ||
                !reader.read(pixels, page, errors[i])) {
                // An empty string in errors means success to the loop after the join, so a failure
                // that came without a reason must get one here or it would be lost.
                if (errors[i].empty()) errors[i] = "the page cannot be read";
                failed = true;
            }
        }
    };
    // No more threads than images, and at least one: with jobs 8, 3 images give 3 threads, 200
    // give 8, and none gives 1. That one still opens its recogniser, so a folder of text files
    // alone fails too if the recogniser cannot open.
    const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(images.size(), 1, std::max(jobs, 1u)));
    std::vector<std::thread> others;
    for (unsigned t = 1; t < threads; ++t) others.emplace_back(reading);
    // The calling thread works as well, which is why the loop above starts at 1.
    reading();
    // After the joins no thread is left to write, so open_error, errors and pages are read below
    // without the lock.
    for (auto& t : others) t.join();
    // Returns with file untouched, since no page is to blame. build relies on this to name the
    // folder instead of an image.
    if (!open_error.empty()) {
        error = open_error;
        return false;
    }
    for (std::size_t i = 0; i < images.size(); ++i)
        if (!errors[i].empty()) {
            file = images[i]->name;
            error = errors[i];
            return false;
        }
    const std::string text = engine::write_page_text(pages);
    asset.name = engine::page_text_entry;
    asset.bytes.assign(text.begin(), text.end());
    // store set to true is how this file marks an image entry, so the asset must not carry it.
    asset.store = false;
    // The asset comes from no single file, so it has a fixed time: the same pages give the same
    // entry on every build.
    asset.mtime = 0;
    return true;
}

// Collects and tests everything in memory before write_pack is called, so a bad file, a repeated
// image name or a failed page reading ends the build before the writer is given OUT. The bytes of
// all packed files are held at once until then.
int build(const std::string& dir, const std::string& out, bool ocr, unsigned jobs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return fail(dir, "not a folder");
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        // A separate error code for the tests of each item: they would otherwise overwrite ec,
        // which is looked at after the loop.
        std::error_code ec2;
        const std::string name = item.path().filename().string();
        if (item.is_regular_file(ec2))
            names.push_back(name);
        else if (item.is_directory(ec2))
            std::cerr << "provim-pack: skipped folder " << engine::printable_name(name) << ": packs are flat\n";
    }
    if (ec) return fail(dir, ec.message());
    // Numbers in names are not compared as numbers: "10.png" comes before "2.png". The entries,
    // and with them the pages of the page text, keep this order.
    std::sort(names.begin(), names.end());  // byte order

    std::vector<engine::PackEntry> entries;
    std::vector<std::string> image_names;
    std::size_t images = 0, texts = 0;
    for (const std::string& name : names) {
        const fs::path p = fs::path(dir) / name;
        const bool image = engine::ZipPack::is_image_name(name);
        if (!image && !ends_with_ci(name, ".txt")) {
            std::cerr << "provim-pack: skipped " << engine::printable_name(name) << ": not an image or a .txt file\n";
            continue;
        }
        engine::PackEntry e;
        e.name = name;
        e.store = image;
        e.mtime = mtime_of(p);
        if (!read_bytes(p, e.bytes)) return fail(p.string(), "cannot read the file");
        if (image) {
            engine::ImageSize size;
            std::string why;
            engine::HeaderResult r = engine::read_image_size(e.bytes.data(), e.bytes.size(), size, why);
            // NeedMore is final here, as the whole file was already handed over and there are no
            // further bytes to offer.
            if (r != engine::HeaderResult::Ok)
                return fail(p.string(), r == engine::HeaderResult::NeedMore ? "the image header is cut short" : why);
            // The app would refuse to decode it: better to hear it now than on a student's phone.
            if (!engine::within_limits(size.width, size.height, engine::DecodeLimits{}, why)) return fail(p.string(), why);
            // Pages are found by name: two images of one name would make one of them unreachable.
            std::string image_name = engine::ZipPack::image_name_of(name);
            if (std::find(image_names.begin(), image_names.end(), image_name) != image_names.end())
                return fail(p.string(), "a second image named \"" + image_name + "\"");
            image_names.push_back(std::move(image_name));
            ++images;
        } else {
            ++texts;
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty()) return fail(dir, "no images or .txt files in the folder");
    std::string error;
    std::size_t words = 0;
    if (ocr) {
        engine::PackEntry asset;
        // Starts as the folder and is replaced only when a certain image failed, so the message
        // below names either the folder or the path of that image.
        std::string file = dir;
        if (!read_page_text(entries, jobs, asset, file, error))
            return fail(file == dir ? dir : (fs::path(dir) / file).string(), "page text: " + error);
        std::vector<engine::PageTextPage> pages;
        const std::string text(asset.bytes.begin(), asset.bytes.end());
        // What build writes must pass check.
        if (!engine::parse_page_text(text, pages, error)) return fail(out, "page text: " + error);
        // Counted from the parsed text, so the number printed is what a reader of the asset will
        // find.
        for (const auto& p : pages) words += p.words.size();
        entries.push_back(std::move(asset));
    }
    if (!engine::write_pack(out, entries, error)) return fail(out, error);
    // texts counts the .txt files of the folder only. The page-text asset is reported by its own
    // words on the next line.
    std::cout << "wrote " << out << ": " << images << " images, " << texts << " text files";
    if (ocr) std::cout << ", page text of " << images << " images (" << words << " words)";
    std::cout << "\n";
    return 0;
}

// Callers test pack and print error, so a missing file gets its wording here, once for both list
// and check.
engine::ZipPack::Opened open_pack(const std::string& path) {
    auto opened = engine::ZipPack::open(path);
    if (opened.missing) opened.error = "no such file";
    return opened;
}

// Follows the order of the pack's entries. The size of an image is not in its entry, so
// image_index leads to it in images().
int list(const std::string& path) {
    auto opened = open_pack(path);
    if (!opened.pack) return fail(path, opened.error);
    const auto& images = opened.pack->images();
    for (const auto& e : opened.pack->entries()) {
        if (e.image) {
            const auto& img = images[e.image_index];
            std::cout << "image " << engine::printable_name(e.name) << " " << img.width() << "x" << img.height() << "\n";
        } else {
            std::cout << "text " << engine::printable_name(e.name) << " " << e.text_bytes << "\n";
        }
    }
    return 0;
}

// The page-text asset against the pack's images: each page names an image entry, once, with
// that image's size. An image without a page is allowed (a pack built without it, say).
int check_page_text(const std::string& path, const engine::ZipPack& pack) {
    std::string fault;
    auto text = pack.text(engine::page_text_entry, fault);
    const std::string label = engine::page_text_entry;
    if (!text) {
        // No text and no fault means the pack has no such entry, which is allowed. With a fault
        // the entry could not be read.
        if (fault.empty()) {
            std::cout << label << ": none\n";
            return 0;
        }
        fail(path, label + ": " + fault);
        return 1;
    }
    std::vector<engine::PageTextPage> pages;
    std::string error;
    if (!engine::parse_page_text(*text, pages, error)) {
        fail(path, label + ": " + error);
        return 1;
    }
    int problems = 0;
    // Looked up by name: a pack may have 16,384 pages.
    std::map<std::string, std::size_t> image_of;
    // Keyed by entry_name, because build writes the full entry name of the image into each page.
    for (const auto& e : pack.entries())
        if (e.image) image_of.emplace(e.entry_name, e.image_index);
    std::set<std::string> seen;
    std::size_t words = 0;
    for (const auto& page : pages) {
        const std::string shown = label + ": page \"" + engine::printable_name(page.entry) + "\"";
        words += page.words.size();
        // Only the first listing of an entry is compared with the image; a repeat counts as one
        // problem and goes no further. Its words are already in the total, as are those of a page
        // that names no image.
        if (!seen.insert(page.entry).second) {
            fail(path, shown + " is listed twice");
            ++problems;
            continue;
        }
        auto it = image_of.find(page.entry);
        if (it == image_of.end()) {
            fail(path, shown + " names no image of the pack");
            ++problems;
            continue;
        }
        const auto& img = pack.images()[it->second];
        if (img.width() != page.width || img.height() != page.height) {
            fail(path, shown + " is " + std::to_string(page.width) + "x" + std::to_string(page.height) +
                           " but the image is " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
            ++problems;
        }
    }
    std::cout << label << ": " << pages.size() << " of " << pack.images().size() << " images, " << words << " words\n";
    return problems;
}

// Goes on after a problem so that an author sees all of them in one run; only a pack that does not
// open ends it at once. The exit status is 1 for any number of problems.
int check(const std::string& path) {
    auto opened = open_pack(path);
    if (!opened.pack) return fail(path, opened.error);
    int problems = 0;
    std::size_t pages = 0, help = 0;
    for (const auto& img : opened.pack->images()) {
        const std::string shown = "image \"" + engine::printable_name(img.name()) + "\"";
        if (is_help_page_name(img.name())) {
            ++help;
            // The test for an empty name is needed because all_of is true of an empty range. A
            // name that is not a number brings a warning only: it is not added to problems, and
            // the pack can still end with "ok".
            bool number = !img.name().empty() &&
                          std::all_of(img.name().begin(), img.name().end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!number)
                std::cerr << "provim-pack: " << path << ": warning: " << shown
                          << " is a help or solution page but its name is not a number\n";
        } else {
            ++pages;
        }
        // Made anew for each image, so the bytes and pixels of one page are freed before the next
        // is read.
        std::vector<unsigned char> bytes;
        std::string error;
        engine::Pixels pixels;
        // The app refuses a size its header declares too large before reading a byte, so do we.
        const bool declared_ok = img.width() <= 0 || engine::within_limits(img.width(), img.height(), {}, error);
        // Strict: the app would show a JPEG cut short partly grey; an author hears of it here.
        engine::DecodeLimits whole;
        whole.strict = true;
        // The order matters: each step runs only if the one before it succeeded, and the one that
        // fails leaves its reason in error. An image with no known width skips the size test and
        // is judged by its decoding.
        if (!declared_ok || !img.data()->source->read(bytes, error) ||
            !engine::decode_image(bytes.data(), bytes.size(), pixels, error, whole)) {
            fail(path, shown + ": " + error);
            ++problems;
        }
    }
    std::cout << path << ": " << opened.pack->images().size() << " images: " << pages << " pages, " << help
              << " help or solution pages\n";
    // The app opens no row on a pack without pages.
    if (opened.pack->images().empty()) {
        fail(path, "no pages: the app does not open a pack without images");
        ++problems;
    }
    std::string fault;
    // Three outcomes: text to parse, a fault that counts as a problem, or neither, when the pack
    // has no pikat.txt and that is fine.
    if (auto text = opened.pack->text("pikat.txt", fault)) {
        PointsParse parsed = parse_points_file(*text);
        if (parsed.complete()) {
            std::cout << "pikat.txt: base " << parsed.points.math << ", list";
            for (std::size_t i = 0; i < parsed.points.missingPoints.size(); ++i)
                std::cout << (i ? ", " : " ") << parsed.points.missingPoints[i];
            std::cout << "\n";
        } else {
            fail(path, "pikat.txt: " + parsed.error);
            ++problems;
        }
    } else if (!fault.empty()) {
        fail(path, "pikat.txt: " + fault);
        ++problems;
    } else {
        std::cout << "pikat.txt: none\n";
    }
    problems += check_page_text(path, *opened.pack);
    if (problems) {
        std::cerr << "provim-pack: " << path << ": " << problems << (problems == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    std::cout << "ok\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before anything else and at any place, so "build --help" prints the usage and
    // exits 0 even though its arguments are incomplete.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        std::cout << usage;
        return 0;
    }
    if (args.empty()) return bad_arguments("a command is required");
    // A reference into args. It stays valid through the erasures below because they remove only
    // later elements.
    const std::string& command = args[0];
    bool ocr = false;
    // hardware_concurrency may return 0 when the number is not known; the clamp makes that 1, and
    // holds a large machine to kMaxJobs.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs));
    if (command == "build") {
        auto flag = std::find(args.begin() + 1, args.end(), "--ocr");
        if (flag != args.end()) {
            ocr = true;
            // Taken out so that DIR and OUT end up at 1 and 2 wherever the flag stood. Only the
            // first is removed: a second --ocr stays and is turned down by the checks of the
            // arguments below.
            args.erase(flag);
        }
        auto given = std::find(args.begin() + 1, args.end(), "--jobs");
        if (given != args.end()) {
            if (!ocr) return bad_arguments("--jobs is for build --ocr");
            // A --jobs at the very end gives an empty n and is refused below, so the erasure of
            // two elements never runs past the end.
            const std::string n = given + 1 == args.end() ? "" : *(given + 1);
            // At most three digits and nothing else, tested before stoi, so that it can neither
            // throw nor overflow. "064" passes as 64, while "0", "65" and "+4" are refused.
            if (n.empty() || n.size() > 3 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                std::stoi(n) < 1 || std::stoi(n) > kMaxJobs)
                return bad_arguments("--jobs takes a number from 1 to " + std::to_string(kMaxJobs));
            jobs = static_cast<unsigned>(std::stoi(n));
            args.erase(given, given + 2);
        }
    }
    // The count includes the command itself, so build wants 3 for DIR and OUT, and the message
    // subtracts 1. The 0 stands for an unknown command.
    const std::size_t want = command == "build" ? 3 : (command == "list" || command == "check") ? 2 : 0;
    if (want == 0) return bad_arguments("unknown command " + command);
    if (args.size() != want) return bad_arguments(command + " takes " + std::to_string(want - 1) + " argument" + (want == 2 ? "" : "s"));
    // Catches options a command does not take, such as "list --ocr", instead of using them as a
    // path. A path that does begin with two dashes can be given as "./--name".
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i].empty() || args[i].rfind("--", 0) == 0) return bad_arguments("bad argument \"" + args[i] + "\"");
    if (command == "build") return build(args[1], args[2], ocr, jobs);
    if (command == "list") return list(args[1]);
    return check(args[1]);
}
