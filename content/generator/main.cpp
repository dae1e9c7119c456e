// provim-demo-content: draws the demo content's scanned pages, packs them with provim-pack and
// writes the manifest that describes every pack. Run by the build; everything it writes lives
// in the build tree.
//
// The run writes into a staging folder first and moves the finished folders into place at the
// end, so a failed run leaves the previous content (and its manifest) as they were.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Canvas.h"
#include "Catalog.h"
#include "Composer.h"
#include "RunQuietly.h"
#include "ImageEncoder.h"
#include "Rng.h"
#include "TextRenderer.h"


namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Turns a list of plans into finished content in one pass: parse() fills Options, build_catalog()
// returns the plans, and the later steps only read them. draw_pages() writes a JPEG for each page,
// build_packs() hands each pack's folder to the external tool, and manifest_entry() describes each
// plan in JSON. The order matters: page images and points texts must be on disk before the packs
// are built from them, and the moves into the build tree come last. Drawing and packing each use a
// pool of threads that take work by an atomic index and stop on a shared flag. Failures travel as
// exceptions to main().
const char* usage =
    "usage: provim-demo-content --out BUILD_DIR --pack-tool PROVIM_PACK --base-url URL --data-dir DIR [options]\n"
    "  --out DIR         the build tree: writes DIR/packages/{mesime,praktika,provime}, DIR/content/bundled,\n"
    "                    DIR/content/builtins/{testet,praktika,ikona,numrat} and DIR/content/demo-content.json\n"
    "  --pack-tool FILE  the provim-pack program that builds the packs\n"
    "  --base-url URL    the bundled content folder's URL (the remote settings' base URL), ending in /\n"
    "  --data-dir DIR    the content's texts: DIR/mat.json, DIR/shq.json, DIR/tik.json (content/texts)\n"
    "  --font-dir DIR    the DejaVu fonts (default /usr/share/fonts/truetype/dejavu)\n"
    "  --scale X         page size: X times 1240 x 1754 pixels (default 0.75)\n"
    "  --quality N       JPEG quality (default 85)\n"
    "  --jobs N          drawing threads, and packs built at a time (default 2)\n"
    "  --seed N          the content's seed (default 20240601)\n";

// The defaults here are repeated by hand in the usage text, so a change to one needs the same
// change in the other. The four fields without a default are the required ones, and parse()
// recognises a missing one by its being empty.
struct Options {
    fs::path out;
    std::string pack_tool;
    std::string base_url;
    fs::path data_dir;
    std::string font_dir = "/usr/share/fonts/truetype/dejavu";
    double scale = 0.75;
    int quality = 85;
    int jobs = 2;
    std::uint64_t seed = 20240601;
};

// Ends the process with status 2, which sets a wrong command line apart from a run that failed
// (status 1). It exits rather than throws, so a call from inside the try block in parse() does not
// reach the catch there.
[[noreturn]] void bad_arguments(const std::string& why) {
    std::cerr << "provim-demo-content: " << why << "\n" << usage;
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Tested before the check for a value, since help is the one option that takes none.
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            std::exit(0);
        }
        if (i + 1 >= argc) bad_arguments(a + " needs a value");
        // Takes the next argument whatever it looks like, so a value may begin with a dash. The
        // extra increment makes the loop advance by whole option and value pairs.
        std::string v = argv[++i];
        try {
            if (a == "--out") o.out = v;
            else if (a == "--pack-tool") o.pack_tool = v;
            else if (a == "--base-url") o.base_url = v;
            else if (a == "--data-dir") o.data_dir = v;
            else if (a == "--font-dir") o.font_dir = v;
            else if (a == "--scale") o.scale = std::stod(v);
            else if (a == "--quality") o.quality = std::stoi(v);
            else if (a == "--jobs") o.jobs = std::stoi(v);
            else if (a == "--seed") o.seed = std::stoull(v);
            else bad_arguments("unknown option " + a);
        } catch (const std::logic_error&) {
            bad_arguments("bad value for " + a + ": " + v);
        }
    }
    if (o.out.empty() || o.pack_tool.empty() || o.base_url.empty() || o.data_dir.empty())
        bad_arguments("--out, --pack-tool, --base-url and --data-dir are required");
    // Later code joins the URL and a pack's path by plain concatenation and cuts the URL off again
    // as a prefix, so the slash has to be part of it.
    if (o.base_url.back() != '/') bad_arguments("--base-url must end in /");
    // Written as a negated range because std::stod accepts "nan": every comparison with NaN is
    // false, so this form rejects it where "scale < 0.2 || scale > 2.0" would let it through.
    if (!(o.scale >= 0.2 && o.scale <= 2.0)) bad_arguments("--scale must be between 0.2 and 2");
    if (o.quality < 30 || o.quality > 100) bad_arguments("--quality must be between 30 and 100");
    if (o.jobs < 1 || o.jobs > 16) bad_arguments("--jobs must be between 1 and 16");
    return o;
}

void write_file(const fs::path& p, const void* data, std::size_t n) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    // Closing flushes the buffer, so the check after it also catches a write that fails only at
    // that point, such as on a full disk.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void write_text(const fs::path& p, const std::string& s) { write_file(p, s.data(), s.size()); }

// provim-pack through the shared runner; a program that cannot be started ends the run.
int run(const std::vector<std::string>& args) {
    std::string error;
    int rc = demo::run_quietly(args, error);
    // Only a negative result becomes an exception. A tool that ran and failed returns its exit
    // code, which build_packs() reports together with the pack's id.
    if (rc < 0) throw std::runtime_error(error);
    return rc;
}

// The staging tree has the same layout below its root as the build tree, which lets main() move
// whole folders across without renaming anything inside them.
fs::path home_folder(const fs::path& root, demo::Home h) {
    switch (h) {
        case demo::Home::Package: return root / "packages";
        case demo::Home::Bundled: return root / "content" / "bundled";
        case demo::Home::Builtins: return root / "content" / "builtins";
    }
    return root;
}

bool is_pack(const demo::Plan& p) { return p.home != demo::Home::Builtins; }

// Where a page's image goes: the pack's source folder, or its place among the built-ins.
fs::path page_file(const fs::path& staging, const demo::Plan& plan, const demo::PageOut& page) {
    // These images are only input for the pack tool. They sit outside the folders that are moved
    // into place, so they disappear with the staging folder once the packs exist.
    if (is_pack(plan)) return staging / "pages" / plan.id / (page.name + ".jpg");
    return home_folder(staging, demo::Home::Builtins) / plan.path / (page.name + ".jpg");
}

// Points into the caller's plans, so that vector and its page lists must not change while the
// threads are drawing.
struct Job {
    const demo::Plan* plan;
    const demo::PageOut* page;
};

// Draws and saves every page, `jobs` at a time; the first failure stops the rest.
void draw_pages(const Options& o, const fs::path& staging, const std::vector<demo::Plan>& plans, std::size_t& bytes) {
    std::vector<Job> jobs;
    for (const auto& plan : plans)
        for (const auto& page : plan.pages) jobs.push_back({&plan, &page});
    // One renderer serves all the threads while each thread has its own Composer, so what a
    // Composer does with the renderer has to tolerate concurrent use.
    demo::TextRenderer text(o.font_dir);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::string error;
    auto worker = [&] {
        demo::Composer composer(text, o.scale);
        while (!failed.load()) {
            // fetch_add gives each index to exactly one thread. Once the pages run out, each
            // thread draws one index past the end and returns.
            std::size_t i = next.fetch_add(1);
            if (i >= jobs.size()) return;
            const Job& job = jobs[i];
            try {
                demo::Canvas canvas = composer.compose(job.page->draft);
                // Seeded from the content seed and the page's own name, not from a generator
                // shared by the threads, so a page gets the same tilt, shift and scan seed
                // whichever thread draws it and whatever --jobs says.
                demo::Rng rng(o.seed, job.plan->id + "/" + job.page->name + "/scan");
                double tilt = rng.between(-0.55, 0.55);
                // The braces evaluate the two draws from left to right. The sequence of tilt, x
                // shift, y shift and scan seed is part of the result: reordering or adding a draw
                // changes the pages for the same seed.
                demo::Point shift{rng.between(-7, 7), rng.between(-5, 5)};
                std::vector<std::uint8_t> grey = canvas.scan(rng.next(), tilt, shift);
                std::vector<std::uint8_t> jpeg = demo::encode_jpeg(grey, canvas.width(), canvas.height(), 1, o.quality);
                write_file(page_file(staging, *job.plan, *job.page), jpeg.data(), jpeg.size());
                total += jpeg.size();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(error_mutex);
                // exchange() returns the old value, so only the first failure stores its message
                // and later ones are dropped. The message is read after the threads are joined,
                // when nobody writes it any more.
                if (!failed.exchange(true)) error = job.plan->id + ", page " + job.page->name + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too; with --jobs 1 no extra thread is
    // started.
    for (int t = 1; t < o.jobs; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    if (failed) throw std::runtime_error(error);
    bytes = total;
}

// Small colour images the scene's menus show: a title image per subject, number badges.
std::vector<std::uint8_t> badge(demo::TextRenderer& text, int size, std::uint32_t colour, const std::string& label,
                                double radius_share, int font_px) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    // The corner radius is a share of the full size, so 0.5 makes it equal to r and the square
    // becomes a circle, as for the number badges. A share of 0.22 at 192 pixels gives a radius of
    // 42.24.
    const double r = size / 2.0, corner = size * radius_share;
    auto coverage = [&](double x, double y) {
        // Signed distance to a rounded square of half-size r with corner radius `corner`.
        double qx = std::fabs(x - r) - (r - corner), qy = std::fabs(y - r) - (r - corner);
        double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
        // Turns the distance into an edge about one pixel wide. With size 192 and share 0.22, the
        // centre has distance -96 and coverage 1, the corner pixel at (0.5, 0.5) has about 16.8
        // and coverage 0, and a point exactly on the outline gets 0.5.
        return std::clamp(0.5 - outside, 0.0, 1.0);
    };
    demo::TextMask m = text.render(label, demo::FontStyle::UiBold, font_px);
    // Centres the label. A label larger than the badge makes these negative, and the bounds test
    // in the loop then shows only its middle part.
    const int ox = (size - m.width) / 2, oy = (size - m.height) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at the pixel's centre, which keeps the shape symmetrical within the image.
            double a = coverage(x + 0.5, y + 0.5);
            double t = 0;
            int mx = x - ox, my = y - oy;
            if (mx >= 0 && my >= 0 && mx < m.width && my < m.height)
                t = m.alpha[static_cast<std::size_t>(my) * static_cast<std::size_t>(m.width) + static_cast<std::size_t>(mx)] / 255.0;
            std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const double cr = (colour >> 16) & 255, cg = (colour >> 8) & 255, cb = colour & 255;
            // Blends from the badge colour to white by the label's coverage t. For 0x1E5BC6 the
            // red channel is 30, so t = 0.5 gives 142.5, rounded to 143.
            px[0] = static_cast<std::uint8_t>(std::lround(cr * (1 - t) + 255 * t));
            px[1] = static_cast<std::uint8_t>(std::lround(cg * (1 - t) + 255 * t));
            px[2] = static_cast<std::uint8_t>(std::lround(cb * (1 - t) + 255 * t));
            // Transparency follows the shape alone; the label changes only the colour.
            px[3] = static_cast<std::uint8_t>(std::lround(255 * a));
        }
    return rgba;
}

// Returns the image names for the manifest as paths without the ".png" ending: titles keyed by
// subject code, badges as an array in which entry n shows the digit n.
json write_images(const Options& o, const fs::path& builtins) {
    demo::TextRenderer text(o.font_dir);
    json titles = json::object(), badges = json::array();
    for (const auto& s : demo::subjects()) {
        // Any subject code other than the two named here gets "I". The two-letter label is drawn
        // smaller, at 84 instead of 100 pixels.
        std::string letter = s.code == "shq" ? "Gj" : s.code == "mat" ? "M" : "I";
        auto px = badge(text, 192, s.accent, letter, 0.22, s.code == "shq" ? 84 : 100);
        auto png = demo::encode_png(px, 192, 192, 4);
        write_file(builtins / "ikona" / (s.code + ".png"), png.data(), png.size());
        titles[s.code] = "ikona/" + s.code;
    }
    for (int n = 0; n <= 9; ++n) {
        auto px = badge(text, 96, 0x1E5BC6, std::to_string(n), 0.5, 52);
        auto png = demo::encode_png(px, 96, 96, 4);
        write_file(builtins / "numrat" / (std::to_string(n) + ".png"), png.data(), png.size());
        badges.push_back("numrat/" + std::to_string(n));
    }
    return {{"titles", titles}, {"badges", badges}};
}

// The pack name a menu entry forms, and the link name that some entries cut out of `mUri`.
std::string link_name(const std::string& uri) {
    auto s = uri.find("%2F");
    auto e = uri.rfind("?alt");
    if (s == std::string::npos || e == std::string::npos || e < s + 3) return {};
    return uri.substr(s + 3, e - s - 3);
}

json manifest_entry(const Options& o, const demo::Plan& p) {
    json j;
    j["id"] = p.id;
    j["kind"] = p.kind;
    j["entry"] = p.entry;
    j["subject"] = p.subject;
    j["subject_name"] = demo::subject(p.subject).name;
    j["title"] = p.title;
    j["home"] = demo::home_name(p.home);
    j["file"] = p.path;
    int pages = 0, help = 0;
    // The conditional picks which counter to raise, so help pages are not part of "pages".
    for (const auto& page : p.pages) (page.help ? help : pages)++;
    j["pages"] = pages;
    j["help_pages"] = help;
    // A plan without points gets an explicit null, so the key is there for every pack; the
    // optional keys further down are left out instead.
    j["points"] = p.points ? json(*p.points) : json(nullptr);
    std::string pack_name;
    if (p.entry == "PhotoLoad" || p.entry == "a123" || p.entry == "QuizLoad") pack_name = p.path;
    else if (p.row.contains("mUri")) pack_name = link_name(p.row["mUri"].get<std::string>());
    if (!pack_name.empty()) j["pack_name"] = pack_name;
    if (p.entry == "PhotoLoad" || p.entry == "QuizLoad") j["url"] = o.base_url + p.path;
    // A link relative to the base URL, for a scene that must not hold this build's folder.
    if (p.row.contains("mUri")) {
        std::string uri = p.row["mUri"].get<std::string>();
        // rfind with position 0 tests for a prefix only. As the base URL ends in "/", what remains
        // is a relative path without a leading slash.
        if (uri.rfind(o.base_url, 0) == 0) j["link_path"] = uri.substr(o.base_url.size());
    }
    if (!p.companion.empty()) j["companion"] = p.companion;
    if (!p.papers.empty()) j["papers"] = p.papers;
    j["row"] = p.row;
    j["checks"] = p.checks;
    return j;
}

// Moves a finished folder or file from the staging tree over its old place.
void put_in_place(const fs::path& from, const fs::path& to) {
    // A folder this run did not produce leaves the old one untouched.
    if (!fs::exists(from)) return;
    fs::create_directories(to.parent_path());
    std::error_code ec;
    // The old target has to go first, since a rename does not replace a folder that still has
    // content. A target that does not exist is no error here.
    fs::remove_all(to, ec);
    if (ec) throw std::runtime_error("cannot replace " + to.string() + ": " + ec.message());
    fs::rename(from, to);
}

// Builds every pack with its page text, `jobs` packs at a time, the largest first, the
// processors shared between them; the first failure (in the plans' order) stops the rest.
int build_packs(const Options& o, const fs::path& staging, const std::vector<demo::Plan>& plans) {
    std::vector<const demo::Plan*> packs;
    for (const auto& p : plans)
        if (is_pack(p)) packs.push_back(&p);
    // Starting with the large packs keeps a long one from being left to a single worker at the
    // end. The stable sort keeps packs with equal page counts in the plans' order.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const demo::Plan* a, const demo::Plan* b) { return a->pages.size() > b->pages.size(); });
    // hardware_concurrency() may return 0 when the number is unknown.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    // Each tool process gets an equal share: 8 processors with --jobs 2 give 4 each, while 2
    // processors with --jobs 16 give 0, raised to 1.
    const std::string readers = std::to_string(std::max(1u, processors / static_cast<unsigned>(o.jobs)));
    // One slot per pack, written only by the thread that took that index, so no lock is needed;
    // the slots are read after the join.
    std::vector<std::string> errors(packs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        while (!failed.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= packs.size()) return;
            const demo::Plan& p = *packs[i];
            const fs::path target = home_folder(staging, p.home) / p.path;
            try {
                fs::create_directories(target.parent_path());
                // With the page text, so the app's search finds the words of every page.
                const int rc = run({o.pack_tool, "build", "--ocr", "--jobs", readers, (staging / "pages" / p.id).string(),
                                    target.string()});
                if (rc != 0) errors[i] = "provim-pack build failed for " + p.id + " (exit " + std::to_string(rc) + ")";
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
            // Keeps workers from taking another pack; those already being built run to their end,
            // so more than one slot may hold an error.
            if (!errors[i].empty()) failed = true;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < o.jobs; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    // The packs are sorted by size, so this walks the plans and finds each one's slot by address,
    // which makes the reported error the earliest in the plans' order among those recorded.
    for (const auto& p : plans)
        for (std::size_t i = 0; i < packs.size(); ++i)
            if (packs[i] == &p && !errors[i].empty()) throw std::runtime_error(errors[i]);
    return static_cast<int>(packs.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    const auto started = std::chrono::steady_clock::now();
    // Inside the build tree, so that the final moves are renames within it.
    const fs::path staging = o.out / "content" / ".demo-staging";
    try {
        const demo::DemoTexts texts = demo::load_texts(o.data_dir);
        // Measures with the same fonts and scale that draw_pages() uses, so the catalog's layout
        // decisions match the pages drawn later.
        demo::TextRenderer measuring_text(o.font_dir);
        demo::Composer measuring(measuring_text, o.scale);
        demo::CatalogOptions co;
        co.seed = o.seed;
        co.base_url = o.base_url;
        // The catalog options hold a pointer to the texts and a callback that refers to the
        // measuring composer, so both must outlive the build_catalog() call.
        co.texts = &texts;
        co.measure = [&](const demo::PageDraft& p) { return measuring.measure(p); };
        co.page_limit = demo::Composer::page_limit();
        std::vector<demo::Plan> plans = demo::build_catalog(co);

        std::error_code ec;
        // Clears what an interrupted run left behind, so old pages cannot end up in a new pack.
        fs::remove_all(staging, ec);
        fs::create_directories(staging);

        std::size_t image_bytes = 0;
        draw_pages(o, staging, plans, image_bytes);

        const fs::path builtins = home_folder(staging, demo::Home::Builtins);
        for (const auto& p : plans) {
            if (!p.points) continue;
            // Placed among the pack's page images, hence before build_packs(), which gives that
            // folder to the tool.
            if (is_pack(p)) write_text(staging / "pages" / p.id / "pikat.txt", *p.points);
            else write_text(builtins / p.path / "z" / "pikat.txt", *p.points);
        }
        for (const auto& p : plans) {
            if (p.companion.empty()) continue;
            // The companion goes beside the plan's own folder, not into it: for a path "a/b" it
            // lands in "a".
            fs::path folder = builtins / fs::path(p.path).parent_path();
            write_text(folder / p.companion, "Provim me zgjidhje: " + p.title + "\n");
        }
        json images = write_images(o, builtins);

        const int packs = build_packs(o, staging, plans);

        json manifest;
        manifest["format"] = 1;
        manifest["base_url"] = o.base_url;
        // The manifest names the final folders, not the staging ones, although it is written
        // before the move.
        manifest["folders"] = {{"package", (o.out / "packages").string()},
                               {"bundled", (o.out / "content" / "bundled").string()},
                               {"builtins", (o.out / "content" / "builtins").string()}};
        manifest["subjects"] = json::array();
        for (const auto& s : demo::subjects())
            manifest["subjects"].push_back({{"code", s.code}, {"name", s.name}, {"record", s.record}});
        manifest["images"] = images;
        // What the lesson row generator needs to turn the bundled lesson packs into rows.
        json types = json::array();
        for (const auto& s : demo::subjects()) types.push_back(s.code);
        json numbers = json::array();
        // Same order as the badge images, so entry n of possibilities_number belongs to entry n of
        // images_number.
        for (int n = 0; n <= 9; ++n) numbers.push_back(std::to_string(n));
        manifest["lesson_rows"] = {{"path", "content/bundled/mesime"},
                                   {"possibilities_type", types},
                                   {"possibilities_group", {"A", "B"}},
                                   {"possibilities_month", {"janar", "shkurt", "mars", "prill", "maj", "qershor", "korrik",
                                                            "gusht", "shtator", "tetor", "nëntor", "dhjetor"}},
                                   {"possibilities_year", {"2019", "2020", "2021", "2022", "2023"}},
                                   {"possibilities_number", numbers},
                                   {"images_number", images["badges"]}};
        manifest["packs"] = json::array();
        for (const auto& p : plans) manifest["packs"].push_back(manifest_entry(o, p));
        write_text(staging / "demo-content.json", manifest.dump(2) + "\n");

        // Into place: the folders this program owns, then the manifest, which marks the run done.
        for (const char* f : {"mesime", "praktika", "provime"})
            put_in_place(staging / "packages" / f, o.out / "packages" / f);
        // The bundled folder is replaced as a whole, whereas under packages and builtins only the
        // listed subfolders are, and anything else there stays.
        put_in_place(staging / "content" / "bundled", o.out / "content" / "bundled");
        for (const char* f : {"testet", "praktika", "ikona", "numrat"})
            put_in_place(builtins / f, o.out / "content" / "builtins" / f);
        put_in_place(staging / "demo-content.json", o.out / "content" / "demo-content.json");
        // Removes what was not moved, such as the page images of the packs. The error code is
        // ignored because the content is already in place.
        fs::remove_all(staging, ec);

        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::size_t pages = 0;
        for (const auto& p : plans) pages += p.pages.size();
        std::printf("provim-demo-content: %zu pages (%.1f MB of JPEG), %d packs, in %.1f s\n", pages,
                    image_bytes / 1048576.0, packs, seconds);
    } catch (const std::exception& e) {
        std::cerr << "provim-demo-content: " << e.what() << "\n";
        std::error_code ec;
        fs::remove_all(staging, ec);
        return 1;
    }
    return 0;
}
