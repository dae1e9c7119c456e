// provim-pack's page text: the words the real recogniser reads on pages drawn with the project's
// own text rendering, the asset build writes with --ocr, and what check says of good and bad ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "Canvas.h"
#include "ImageEncoder.h"
#include "TextRenderer.h"
#include "engine/PageText.h"
#include "support/ImageFixtures.h"
#include "support/PackFixtures.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Both asset tests go through this helper: one builds packs from drawn pages and compares what was
// read with what was drawn, the other hands check packs with handmade assets. Build and check run
// as separate processes, so the tests see their exit code, their output and the pack on disk.
Outcome pack_tool(const std::string& args) { return run_program(std::string(PROVIM_PACK_BINARY) + " " + args); }

// The build setting names one font file, while the text renderer is given the folder that holds
// it.
std::string font_dir() { return fs::path(PROVIM_FONT_REGULAR).parent_path().string(); }

// A rectangle in page pixels. The comparison below takes x and y as its top left corner and lets
// it reach to x + w and y + h.
struct Box {
    int x, y, w, h;
};

// What the page holds at a known place, kept to compare with what is read there. `line` counts
// from 0 on each page, the same way as the line numbers in the asset.
struct Drawn {
    std::string word;
    Box box;
    int line;  // the drawn line
};

// A white page with black words, as a PNG; `drawn` gets each word's box in pixels.
std::vector<unsigned char> draw_page(const std::vector<std::vector<std::string>>& lines, std::vector<Drawn>& drawn) {
    demo::TextRenderer tr(font_dir());
    // The page is 700 pixels high. Lines start at 80 and then every 140, so the second is at 220;
    // a page with many more lines would run off the bottom.
    demo::Canvas canvas(1.0, 700);
    const double size = 40;
    double y = 80;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        double x = 90;
        for (const auto& word : lines[l]) {
            // The width returned by drawing serves twice: as the width of the word's box and as
            // the step to the next word.
            const double w = canvas.text(tr, x, y, word, demo::FontStyle::Regular, size, 255);
            // The height is that of a text line in this font, not of the ink, so the box is a
            // little generous for words without tall letters. The casts cut fractions of a pixel
            // off.
            drawn.push_back({word, {int(x), int(y), int(w), int(canvas.line_height(tr, demo::FontStyle::Regular, size))},
                             int(l)});
            // No space is drawn; the pen just moves on by the width of one.
            x += w + canvas.text_width(tr, " ", demo::FontStyle::Regular, size);
        }
        y += 140;
    }
    // One byte for each pixel, row after row. The width is widened before the multiplication, so
    // the product is worked out in std::size_t.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(canvas.width()) * canvas.height());
    // The canvas holds ink, the picture needs brightness, so each value is turned round: no ink
    // gives 255, white, and full ink gives 0, black.
    for (int py = 0; py < canvas.height(); ++py)
        for (int px = 0; px < canvas.width(); ++px)
            grey[static_cast<std::size_t>(py) * canvas.width() + px] = std::uint8_t(255 - canvas.ink_at(px, py));
    auto png = demo::encode_png(grey, canvas.width(), canvas.height(), 1);
    return {png.begin(), png.end()};
}

// The entries of a pack by name.
std::map<std::string, std::string> pack_entries(const fs::path& pack) {
    // Keyed by name, so two packs compare equal whatever the order of their entries. If a name
    // came twice, the later entry would win.
    std::map<std::string, std::string> out;
    // The reference is not const so that the bytes can be moved out; the list lives until the loop
    // ends.
    for (StoredEntry& e : stored_entries(pack)) out[e.name] = std::move(e.bytes);
    return out;
}

// Letters only, lower case: the recogniser may add a stray mark or read a capital differently.
std::string folded(const std::string& s) {
    std::string out;
    // Bytes from 0x80 up are kept because "ë" is two such bytes in UTF-8: "Pitagorës." becomes
    // "pitagorës". The unsigned type matters, as isalpha and tolower are undefined for negative
    // values other than EOF. In the default C locale tolower leaves those high bytes alone, so "Ë"
    // would not match "ë".
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) out += char(std::tolower(c));
    return out;
}

}  // namespace

TEST(PageText, BuildReadsTheDrawnWordsOfEveryPageWhereTheyWereDrawn) {
    auto dir = make_temp_dir("ocr");
    const fs::path in = dir / "in";
    std::vector<Drawn> page, help;
    write_file(in / "001.png", draw_page({{"Ekuacionet", "e", "shkallës", "së", "dytë"}, {"Teorema", "e", "Pitagorës"}}, page));
    write_file(in / "1.png", draw_page({{"Zgjidhja", "Trekëndëshi"}}, help));
    write_file(in / "pikat.txt", std::string("1#2"));

    // This pack without page text is the baseline for the comparison of entries further down.
    Outcome plain = pack_tool("build " + in.string() + " " + (dir / "plain").string());
    ASSERT_EQ(plain.code, 0) << plain.out;
    Outcome read = pack_tool("build --ocr " + in.string() + " " + (dir / "read").string());
    ASSERT_EQ(read.code, 0) << read.out;
    EXPECT_NE(read.out.find("2 images, 1 text files, page text of 2 images ("), std::string::npos) << read.out;
    // A page a thread or both on one: the same asset.
    Outcome one = pack_tool("build --ocr --jobs 1 " + in.string() + " " + (dir / "one").string());
    ASSERT_EQ(one.code, 0) << one.out;
    // The whole packs are compared, not just the assets, so neither the number of threads nor the
    // moment of building may leave a trace in the file.
    EXPECT_EQ(read_file(dir / "one"), read_file(dir / "read"));

    // The same entries, byte for byte, and the asset besides; without the flag, no asset.
    auto without = pack_entries(dir / "plain"), with = pack_entries(dir / "read");
    EXPECT_FALSE(without.count(engine::page_text_entry));
    // This must stop the test on failure: reading the map with [] below would add an empty entry
    // for a missing name.
    ASSERT_TRUE(with.count(engine::page_text_entry));
    const std::string asset = with[engine::page_text_entry];
    // With the asset taken out, the rest of the pack must equal the baseline in both names and
    // bytes.
    with.erase(engine::page_text_entry);
    EXPECT_EQ(with, without);

    std::vector<engine::PageTextPage> pages;
    std::string error;
    ASSERT_TRUE(engine::parse_page_text(asset, pages, error)) << error;
    // The loop below uses one index for `pages` and `drawn`, which holds two lists, so any other
    // size has to stop the test here.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].entry, "001.png");
    EXPECT_EQ(pages[1].entry, "1.png");  // a help page is shown as a page too
    const std::vector<std::vector<Drawn>*> drawn = {&page, &help};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(pages[p].entry);
        EXPECT_EQ(pages[p].width, 1240);
        EXPECT_EQ(pages[p].height, 700);
        for (const Drawn& d : *drawn[p]) {
            // The size is in bytes, not letters: "së" has 3 and is skipped, "dytë" has 5 and is
            // looked for.
            if (d.word.size() < 4) continue;  // short words are the recogniser's weakest
            // Takes the first word that matches. The longer words on each page differ from one
            // another once folded, so the match can't be a different drawn word.
            auto it = std::find_if(pages[p].words.begin(), pages[p].words.end(),
                                   [&](const engine::PageTextWord& w) { return folded(w.text) == folded(d.word); });
            ASSERT_NE(it, pages[p].words.end()) << d.word << " not read; asset: " << asset;
            // Roughly where it was drawn: the read box's centre inside the drawn box.
            const int cx = it->x + it->w / 2, cy = it->y + it->h / 2;
            // A read box at 100,90 of 60x30 has its centre at 130,105. Comparing centres allows
            // the read box to be tighter or looser than the drawn one, which is as high as a whole
            // text line.
            EXPECT_GE(cx, d.box.x) << d.word;
            EXPECT_LE(cx, d.box.x + d.box.w) << d.word;
            EXPECT_GE(cy, d.box.y) << d.word;
            EXPECT_LE(cy, d.box.y + d.box.h) << d.word;
            // Words of one drawn line share a line; the next drawn line is the next line.
            EXPECT_EQ(it->line, d.line) << d.word;
        }
    }

    Outcome c = pack_tool("check " + (dir / "read").string());
    EXPECT_EQ(c.code, 0) << c.out;
    // The text stops at the comma because the number of words depends on what the recogniser made
    // of the page.
    EXPECT_NE(c.out.find("page-text.json: 2 of 2 images, "), std::string::npos) << c.out;
    Outcome cp = pack_tool("check " + (dir / "plain").string());
    EXPECT_EQ(cp.code, 0) << cp.out;
    // A pack without page text passes the check; its absence is reported and is no problem.
    EXPECT_NE(cp.out.find("page-text.json: none\n"), std::string::npos) << cp.out;
    fs::remove_all(dir);
}

TEST(PageText, CheckAcceptsAMatchingAssetAndNamesWhatIsWrongWithABadOne) {
    // Both images in each pack below are this one, so 40x30 is the size that the assets must state
    // and their boxes must fit.
    const auto image = png_image(40, 30, {255, 255, 255, 255});
    // Ends right after the key "pages", so each case adds the array and the brace that closes the
    // object.
    const std::string head = R"({"format": "provim-page-text", "version": 1, "language": "sqi", "pages": )";
    // Size and words are pasted in as raw JSON, which lets a case state a wrong width or a
    // malformed word without a second helper.
    auto page = [](const std::string& entry, const std::string& size, const std::string& words) {
        return R"({"entry": ")" + entry + R"(", )" + size + R"(, "words": [)" + words + "]}";
    };
    const std::string size = R"("width": 40, "height": 30)";
    // Fits the image: 2 + 30 is 32 of 40 across and 3 + 10 is 13 of 30 down.
    const std::string word = R"({"text": "Pitagora", "x": 2, "y": 3, "w": 30, "h": 10, "line": 0})";
    std::string many = "[" + page("001.png", size, "");
    // The page text ends in "]}". Taking off those two characters reopens the list of words, so
    // that the loop can fill it.
    many.pop_back();
    many.pop_back();
    // Runs from 0 to 150000 inclusive, which makes 150001 words, one over the limit. The first
    // gets no comma before it.
    for (int i = 0; i <= 150000; ++i) many += std::string(i ? "," : "") + R"({"text":"a","x":0,"y":0,"w":1,"h":1,"line":0})";
    // Closes the words, the page, the list of pages and the whole object, in that order.
    many += "]}]}";
    struct Case {
        const char* what;
        std::string asset;
        int code;
        std::string said;
    };
    // Several cases sit just past a rule. A box from x 20 with width 30 ends at 50 in an image 40
    // wide; 257 letters are one byte over the limit. A proper word object lies at level 5, so five
    // arrays inside it reach level 10 where 6 are allowed. The first case leaves out 1.png and
    // still passes: an asset need not cover all images.
    const std::vector<Case> cases = {
        {"a matching asset", head + "[" + page("001.png", size, word) + "]}", 0, "page-text.json: 1 of 2 images, 1 words"},
        {"both pages", head + "[" + page("001.png", size, word) + "," + page("1.png", size, "") + "]}", 0,
         "page-text.json: 2 of 2 images, 1 words"},
        {"an entry naming no image", head + "[" + page("009.png", size, word) + "]}", 1,
         "page \"009.png\" names no image of the pack"},
        {"an entry naming the image without its extension", head + "[" + page("001", size, "") + "]}", 1,
         "page \"001\" names no image of the pack"},
        {"another size than the image's", head + "[" + page("001.png", R"("width": 41, "height": 30)", "") + "]}", 1,
         "is 41x30 but the image is 40x30"},
        {"a box outside the image",
         head + "[" + page("001.png", size, R"({"text": "Pitagora", "x": 20, "y": 3, "w": 30, "h": 10, "line": 0})") + "]}",
         1, "box 20,3 30x10 is outside the 40x30 image"},
        {"a negative coordinate",
         head + "[" + page("001.png", size, R"({"text": "a", "x": -1, "y": 3, "w": 3, "h": 1, "line": 0})") + "]}", 1,
         "\"x\" is out of range"},
        {"a page listed twice", head + "[" + page("001.png", size, "") + "," + page("001.png", size, "") + "]}", 1,
         "page \"001.png\" is listed twice"},
        {"not JSON", head + "[", 1, "page-text.json: not a JSON object"},
        {"another version", R"({"format": "provim-page-text", "version": 2, "pages": []})", 1,
         "version 2 is not known"},
        {"nested too deep", head + "[" + page("001.png", size, R"({"text": [[[[["a"]]]]]})") + "]}", 1,
         "nested deeper than 6 levels"},
        {"an overlong word",
         head + "[" + page("001.png", size, R"({"text": ")" + std::string(257, 'a') + R"(", "x": 0, "y": 0, "w": 1, "h": 1, "line": 0})") +
             "]}",
         1, "text longer than 256 bytes"},
        {"more words than the limit", head + many, 1, "more than 150000 words"},
    };
    for (const auto& c : cases) {
        auto dir = make_temp_dir("ocrcheck");
        // The asset is written as an ordinary entry beside two images, so faulty text gets into
        // the pack without going through build.
        write_pack_or_fail(dir / "p", {{"001.png", image, true}, {"1.png", image, true},
                                       {engine::page_text_entry, bytes_of(c.asset), false}});
        Outcome r = pack_tool("check " + (dir / "p").string());
        EXPECT_EQ(r.code, c.code) << c.what << ":\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.what << ":\n" << r.out;
        fs::remove_all(dir);
    }
}

TEST(PageText, OnlyThePackToolLinksTheRecogniser) {
    // Reading page text is a build-time concern: the app and the authoring tool stay without it.
    for (const char* program : {PROVIM_BINARY, PROVIM_AUTHOR_BINARY}) {
        Outcome r = run_program(std::string("ldd ") + program);
        // If ldd itself failed, its output would lack the library's name too and the next check
        // would pass for nothing.
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("libtesseract"), std::string::npos) << program << ":\n" << r.out;
    }
    Outcome pack = run_program(std::string("ldd ") + PROVIM_PACK_BINARY);
    // The counterpart to the loop: it shows that the name searched for does appear in ldd's output
    // when a program links the library, so its absence above means something.
    EXPECT_NE(pack.out.find("libtesseract"), std::string::npos) << pack.out;
}
