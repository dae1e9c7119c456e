#pragma once
// The demo content: every pack and built-in paper the demo scene uses, page by page, with the
// answer data that its menu row carries. Nothing here draws; the catalog only decides what
// each page shows and what the manifest says about it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PageDraft.h"
#include "Texts.h"

namespace demo {

struct Subject {
    std::string code;    // "mat", "shq", "tik"
    std::string name;    // "Matematikë"
    std::string record;  // how a paper record names it ("Tik" for informatics)
    std::string upper;   // "MATEMATIKË", for covers
    std::uint32_t accent = 0;  // 0xRRGGBB
};

const std::vector<Subject>& subjects();
const Subject& subject(const std::string& code);

// Where a pack or paper lives in the build tree.
enum class Home {
    Package,   // the package data folder: <build>/packages
    Bundled,   // the bundled content folder, served through the bundled remote settings
    Builtins,  // the built-in resources folder: <build>/content/builtins
};
const char* home_name(Home h);

struct PageOut {
    std::string name;  // image name without extension ("001", "7"); may hold a folder ("z/3")
    PageDraft draft;
    bool help = false;  // a help or solution page
};

struct Plan {
    std::string id;        // unique, stable
    std::string kind;      // "lesson", "quiz", "practice", "paper", "builtin-practice", "builtin-papers"
    std::string entry;     // the menu entry class: PhotoLoad, a123, QuizLoad, Load, LocalFiles, FilesSet,
                           // Holder, TestGenerator
    std::string subject;   // code
    std::string title;
    Home home = Home::Package;
    // A pack: its file, relative to its home ("mesime/mat-A-tetor-2021-1"). Built-in pages: the
    // folder that holds them, relative to the built-ins folder.
    std::string path;
    std::vector<PageOut> pages;            // in the order the pack lists them
    std::optional<std::string> points;     // the text of "pikat.txt"
    // Paper folders of a TestGenerator tree: each is a plan of its own, listed here by id.
    std::vector<std::string> papers;
    std::string companion;                 // TestGenerator papers: the companion file's name
    nlohmann::json row;                    // the fields of the menu row, for the manifest
    nlohmann::json checks;                 // what the content check verifies besides the row
};

struct CatalogOptions {
    std::uint64_t seed = 20240601;
    std::string base_url;  // the bundled content folder's URL, ending in "/"
    const DemoTexts* texts = nullptr;  // the question decks, passages and lessons; required
    // How far down a page its content would reach, and how far it may: papers are filled up
    // to that point.
    std::function<double(const PageDraft&)> measure;
    double page_limit = 0;
};

// Every plan: packs first, then the built-in papers. Throws std::logic_error when the content
// contradicts itself (a help number above 99, a key that does not fit its pages).
std::vector<Plan> build_catalog(const CatalogOptions& options);

// The help (or solution) numbers of the pages with help, by the rule the viewers use: page i
// looks for math + i + (the number of listed values at most math + i).
int help_number(int math, const std::vector<int>& shifts, int page);

}  // namespace demo
