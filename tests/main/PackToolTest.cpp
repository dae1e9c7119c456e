// provim-pack on real folders and packs: what build writes, what list and check say, and how
// each refuses a bad file.
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The tests below run the packer as a separate process through this helper and judge it by its
// exit code, its output text and the files it leaves. Subcommand, flags and paths come as one text
// separated by spaces, so a case can hand over a whole command line, wrong ones included.
Outcome pack_tool(const std::string& args) { return run_program(std::string(PROVIM_PACK_BINARY) + " " + args); }

}  // namespace

TEST(PackTool, BuildsListsAndChecksAFolderOfPages) {
    auto dir = make_temp_dir("tool");
    const fs::path pages = dir / "pages", out = dir / "Matematike" / "mesimi1";
    // The names are listed out of order and mix digit widths, extension case and a capital first
    // letter, so neither the order of this list nor a comparison that ignores case would give the
    // order expected below. The last two entries are there to be left out: one has an extension
    // that is not packed, the other lies in a subfolder.
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> files = {
        {"002.jpg", jpeg_image(30, 20, {200, 200, 200, 255})},
        {"pikat.txt", bytes_of("5#3,7\n")},
        {"1.png", png_image(7, 5, {0, 0, 0, 255})},
        {"Z.jpeg", jpeg_image(12, 12, {1, 1, 1, 255})},
        {"001.PNG", png_image(7, 5, {255, 255, 255, 255})},
        {"shenime.md", bytes_of("notes for the author")},
        {"sub/003.png", png_image(3, 3, {0, 0, 0, 255})},
    };
    for (const auto& [name, bytes] : files) write_file(pages / name, bytes);
    // The pack goes into a folder that does not exist yet, so it is made before the build.
    fs::create_directories(out.parent_path());

    Outcome b = pack_tool("build " + pages.string() + " " + out.string());
    ASSERT_EQ(b.code, 0) << b.out;
    // Leaving a file out is reported but is no failure: the exit code above is still 0. The
    // subfolder is not searched, so 003.png is missing from the count of four images.
    EXPECT_NE(b.out.find("skipped shenime.md: not an image or a .txt file"), std::string::npos) << b.out;
    EXPECT_NE(b.out.find("skipped folder sub"), std::string::npos) << b.out;
    EXPECT_NE(b.out.find("4 images, 1 text files"), std::string::npos) << b.out;

    // Byte order of names; images stored as they were, byte for byte.
    auto entries = stored_entries(out);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // In bytes, '0' is 0x30, '1' is 0x31, 'Z' is 0x5A and 'p' is 0x70, which puts Z.jpeg after
    // 1.png and before pikat.txt. A comparison ignoring case would swap those last two.
    EXPECT_EQ(names, (std::vector<std::string>{"001.PNG", "002.jpg", "1.png", "Z.jpeg", "pikat.txt"}));
    for (const auto& e : entries) {
        const std::string original = read_file(pages / e.name);
        EXPECT_EQ(e.bytes, original) << e.name;
        // The text file has to come back with the same bytes, but how it is compressed is left
        // open.
        if (e.name != "pikat.txt") {
            EXPECT_EQ(e.method, ZIP_CM_STORE) << e.name;
        }
    }

    Outcome l = pack_tool("list " + out.string());
    EXPECT_EQ(l.code, 0);
    // The whole output is compared, so an extra line would fail too. Images lose their extension
    // and show width by height; the text file keeps its full name and shows its length in bytes:
    // "5#3,7\n" is 6.
    EXPECT_EQ(l.out, "image 001 7x5\nimage 002 30x20\nimage 1 7x5\nimage Z 12x12\ntext pikat.txt 6\n");

    Outcome c = pack_tool("check " + out.string());
    EXPECT_EQ(c.code, 0) << c.out;
    // 001 and 002 are the two pages; 1 and Z fall into the other group. The warning about Z,
    // tested below, leaves the exit code at 0.
    EXPECT_NE(c.out.find(": 4 images: 2 pages, 2 help or solution pages\n"), std::string::npos) << c.out;
    // The points text is cut at '#': 5 before it is the base, and "3,7" after it is the list.
    EXPECT_NE(c.out.find("pikat.txt: base 5, list 3, 7\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("warning: image \"Z\""), std::string::npos) << c.out;  // two letters, yet not a number

    // The app's loader reads the same pack in the same order.
    TestRuntime t;
    auto pack = load_pack(t, out);
    ASSERT_TRUE(pack);
    // This has to hold before index 2 is read below. With 001 and 002 in front, index 2 is the
    // image named 1.
    ASSERT_EQ(pack->images().size(), 4u);
    EXPECT_EQ(pack->images()[2].name(), "1");
    EXPECT_EQ(pack->text("pikat.txt"), "5#3,7\n");
    fs::remove_all(dir);
}

TEST(PackTool, NamesTheFileAndTheReasonOfEveryRefusal) {
    // One refused run. All parts in `said` must occur in the output, in no set order, so a case
    // can ask for both the reason and the closing counts.
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> setup;  // makes the files, gives the arguments
        int code;
        std::vector<std::string> said;  // parts of the output
    };
    const auto page = png_image(8, 8, {9, 9, 9, 255});
    // Writes the files into "in" and returns the input and output paths as build expects them. The
    // output is "out" in the case's own folder, the path that the loop checks for afterwards.
    auto folder = [](const fs::path& d, std::vector<std::pair<std::string, std::vector<unsigned char>>> files) {
        fs::create_directories(d / "in");
        for (auto& [name, bytes] : files) write_file(d / "in" / name, bytes);
        return (d / "in").string() + " " + (d / "out").string();
    };
    // Exit code 1 means that the files or the pack were refused, 2 that the command line was. The
    // cases with --jobs pass an empty folder and still expect 2, so the options must be checked
    // before the folder is found to have nothing to pack.
    const std::vector<Case> cases = {
        {"build from a missing folder", [](const fs::path& d) { return "build " + (d / "none").string() + " " + (d / "out").string(); },
         1, {"none: not a folder"}},
        {"build with a broken image",
         [&](const fs::path& d) { return "build " + folder(d, {{"001.png", page}, {"002.png", bytes_of("words")}}); },
         1, {"002.png: not a PNG or JPEG image"}},
        {"build with an image too large to decode",
         [&](const fs::path& d) { return "build " + folder(d, {{"001.png", png_header_only(20000, 20000)}}); },
         1, {"001.png: image of 20000 x 20000 is larger than the limit"}},
        {"build with two images of one name",
         [&](const fs::path& d) { return "build " + folder(d, {{"001.jpg", jpeg_image(8, 8, {0, 0, 0, 255})}, {"001.png", page}}); },
         1, {"001.png: a second image named \"001\""}},
        {"build from a folder with nothing to pack",
         [&](const fs::path& d) { return "build " + folder(d, {{"readme.md", bytes_of("x")}}); }, 1,
         {"no images or .txt files in the folder"}},
        {"list a missing pack", [](const fs::path& d) { return "list " + (d / "none.vexa3d").string(); }, 1,
         {"none.vexa3d: no such file"}},
        {"list a text file named .zip",
         [](const fs::path& d) {
             write_file(d / "pack.zip", std::string("just text\n"));
             return "list " + (d / "pack.zip").string();
         },
         1, {"pack.zip: not a readable zip archive"}},
        {"check a pack with an image that does not decode",
         [&](const fs::path& d) {
             // The broken image still counts as a page in the summary, so check has to carry on
             // after the first problem instead of stopping there.
             write_pack_or_fail(d / "p", {{"001.png", page, true}, {"002.png", bytes_of("words"), true}});
             return "check " + (d / "p").string();
         },
         1, {"image \"002\": not a PNG or JPEG image", "2 images: 2 pages, 0 help or solution pages", "1 problem"}},
        {"check a pack with a JPEG cut short",
         [&](const fs::path& d) {
             std::vector<unsigned char> cut = jpeg_image(256, 256, {120, 60, 30, 255});
             cut.resize(cut.size() - 40);  // the header reads; the scan ends early
             write_pack_or_fail(d / "p", {{"001.png", page, true}, {"002.jpg", cut, true}});
             return "check " + (d / "p").string();
         },
         1, {"image \"002\": JPEG data:", "1 problem"}},
        {"check a pack declaring a huge image",
         [&](const fs::path& d) {
             write_pack_or_fail(d / "p", {{"001.png", png_header_only(20000, 20000), true}});
             return "check " + (d / "p").string();
         },
         1, {"image \"001\": image of 20000 x 20000 is larger than the limit"}},
        {"check a malformed points file",
         [&](const fs::path& d) {
             // The list "3,,7" splits into "3", "" and "7"; entries are counted from 1, so the
             // empty one is entry 2. The image counts are expected in spite of the bad text file.
             write_pack_or_fail(d / "p", {{"001.png", page, true}, {"1.png", page, true}, {"pikat.txt", bytes_of("5#3,,7"), false}});
             return "check " + (d / "p").string();
         },
         1, {"pikat.txt: empty entry 2 in the list", "1 pages, 1 help or solution pages"}},
        {"check a points file whose base is no number",
         [&](const fs::path& d) {
             write_pack_or_fail(d / "p", {{"001.png", page, true}, {"pikat.txt", bytes_of("x#3"), false}});
             return "check " + (d / "p").string();
         },
         1, {"pikat.txt: the base \"x\" is not a 32-bit integer"}},
        {"check a pack with no pages",
         [&](const fs::path& d) {
             // The points text is well formed here, which leaves the lack of images as the one
             // problem counted.
             write_pack_or_fail(d / "p", {{"pikat.txt", bytes_of("1#2"), false}});
             return "check " + (d / "p").string();
         },
         1, {"no pages: the app does not open a pack without images", "0 images", "1 problem"}},
        {"an unknown command", [](const fs::path&) { return std::string("frobnicate"); }, 2, {"unknown command frobnicate", "usage:"}},
        {"list without a pack", [](const fs::path&) { return std::string("list"); }, 2, {"list takes 1 argument"}},
        {"readers without --ocr", [](const fs::path& d) { return "build --jobs 2 " + d.string() + " " + (d / "out").string(); },
         2, {"--jobs is for build --ocr"}},
        {"no number of readers", [](const fs::path& d) { return "build --ocr --jobs 0 " + d.string() + " " + (d / "out").string(); },
         2, {"--jobs takes a number from 1 to 64"}},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that an "out" found at the end can't come from an
        // earlier one.
        auto dir = make_temp_dir("tool");
        Outcome r = pack_tool(c.setup(dir));
        // The checks in this loop are EXPECTs, so one failing case doesn't hide the results of
        // those after it.
        EXPECT_EQ(r.code, c.code) << c.what << ":\n" << r.out;
        for (const auto& part : c.said) EXPECT_NE(r.out.find(part), std::string::npos) << c.what << ":\n" << r.out;
        EXPECT_FALSE(fs::exists(dir / "out")) << c.what;  // a refused build writes nothing
        fs::remove_all(dir);
    }
}
