/*
 * Turns a folder listing into rows. Generate takes the listed files in turn: read_words changes
 * the dash-separated words of a name into positions in the possibility lists, and make_rows
 * compares those positions with the wanted types and group and fills one clone per match. Fault
 * texts travel back through a reference argument, and the first one ends the run. No state is kept
 * between files or runs, so a second Generate adds its rows again.
 */
#include "tools/PhotoGenerator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "navigation/ChildObjects.h"
#include "packs/PhotoLoad.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace {

// Every piece between the separators, empty ones included: "a--b" gives "a", "", "b".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    // The rest after the last separator is added even when empty, so an empty text gives one piece
    // and "a-" gives "a" and "".
    parts.push_back(text.substr(from));
    return parts;
}

// The first character in capitals, the rest as it is. Month words are Albanian, so the small
// letters of Latin-1 (ç, ë among them) are capitalised as well as the ASCII ones.
std::string capitalised(std::string word) {
    if (word.empty()) return word;
    auto b0 = static_cast<unsigned char>(word[0]);
    if (b0 >= 'a' && b0 <= 'z') {
        word[0] = static_cast<char>(b0 - 'a' + 'A');
    } else if (b0 == 0xC3 && word.size() > 1) {
        // U+00E0 to U+00FE are the capitals U+00C0 to U+00DE; U+00F7 is the division sign.
        auto b1 = static_cast<unsigned char>(word[1]);
        // In UTF-8 both cases share the lead byte 0xC3 and differ by 0x20 in the second: ç is C3
        // A7 and becomes C3 87. The range ends at 0xBE because the capital of ÿ (C3 BF) lies
        // outside Latin-1.
        if (b1 >= 0xA0 && b1 <= 0xBE && b1 != 0xB7) word[1] = static_cast<char>(b1 - 0x20);
    }
    return word;
}

// The match is exact, case included, and the first equal entry wins, so a repeated entry further
// on is never returned.
std::optional<std::int32_t> position_in(const std::vector<std::string>& list, const std::string& word) {
    auto it = std::find(list.begin(), list.end(), word);
    if (it == list.end()) return std::nullopt;
    return static_cast<std::int32_t>(it - list.begin());
}

// An absent key gives nullopt rather than 0, because 0 is a real position, that of a list's first
// entry.
std::optional<std::int32_t> value_of(const std::map<std::string, std::int32_t>& positions, const char* key) {
    auto it = positions.find(key);
    if (it == positions.end()) return std::nullopt;
    return it->second;
}

}  // namespace

void PhotoGenerator::started() { Generate(); }

// Only logs; the run ends because Generate returns with this call.
void PhotoGenerator::stop(const std::string& listed, const std::string& fault) {
    log().warning("PhotoGenerator.Generate: \"" + listed + "\": " + fault);
}

bool PhotoGenerator::read_words(const std::string& file_name, Positions& positions, std::string& fault) const {
    // These keys are the ones make_rows looks up, and they also complete the list name in the
    // clash message, so both uses must change together.
    const std::array<std::pair<const char*, const std::vector<std::string>*>, 5> lists{{
        {"type", &possibilities_type},
        {"group", &possibilities_group},
        {"month", &possibilities_month},
        {"year", &possibilities_year},
        {"number", &possibilities_number},
    }};
    // The first word each key was recorded from, to name both words of a clash.
    std::map<std::string, std::string> recorded_from;
    // The extension is not cut off: "a-b.zip" gives "a" and "b.zip", so the last word matches only
    // a list entry that includes the extension.
    for (const std::string& word : split(file_name, '-')) {
        for (const auto& [key, list] : lists) {
            std::optional<std::int32_t> at = position_in(*list, word);
            if (!at) continue;
            // The same word appearing twice is a clash too. One word found in two different lists
            // is not: it is recorded under both keys.
            if (positions.count(key)) {
                fault = "the words \"" + recorded_from[key] + "\" and \"" + word + "\" both match possibilities_" + key;
                return false;
            }
            positions[key] = *at;
            recorded_from[key] = word;
        }
    }
    return true;
}

bool PhotoGenerator::template_ready(std::string& fault) const {
    // Comes first because the row name used in the later messages is read through button.
    if (!button || !cavans) {
        fault = button ? "cavans is not set" : "button is not set";
        return false;
    }
    const std::string row = "the template row \"" + button->name() + "\" ";
    const auto* children = button->get<ChildObjects>();
    // The order matters: each test relies on the ones before it, so the child list is known to
    // exist and to hold both children before their components are asked for. Only the first fault
    // is reported.
    if (!button->get<PhotoLoad>()) fault = row + "has no PhotoLoad";
    else if (!button->rect()) fault = row + "has no layout rectangle";
    else if (!children) fault = row + "has no ChildObjects";
    else if (children->children.size() < 2 || !children->children[0] || !children->children[1])
        fault = row + "has no ChildObjects children 0 and 1";
    else if (!children->children[0]->get<platform::TextLabel>())
        fault = row + "has no text label on ChildObjects child 0";
    else if (!children->children[1]->get<platform::ImageView>())
        fault = row + "has no image view on ChildObjects child 1";
    return fault.empty();
}

bool PhotoGenerator::make_rows(const std::string& file_name, const Positions& positions, const std::string& folder,
                               std::string& fault) {
    auto fail = [&fault](std::string why) {
        fault = std::move(why);
        return false;
    };
    // One row is made per matching entry: with types {0, 2} a pack of type 2 is passed over once
    // and then gets its row, while {2, 2} would give it two. An empty list makes no row and raises
    // no fault.
    for (std::int32_t t : types) {
        std::optional<std::int32_t> type = value_of(positions, "type");
        if (!type) return fail("no word of the name is in possibilities_type");
        // Packs of another type or group are skipped before the later words are demanded, so a
        // missing month in a pack that is not wanted does not stop the run.
        if (*type != t) continue;
        std::optional<std::int32_t> file_group = value_of(positions, "group");
        if (!file_group) return fail("no word of the name is in possibilities_group");
        if (*file_group != group) continue;

        std::optional<std::int32_t> month = value_of(positions, "month");
        std::optional<std::int32_t> year = value_of(positions, "year");
        if (!month) return fail("no word of the name is in possibilities_month");
        if (!year) return fail("no word of the name is in possibilities_year");
        // A pack without a number word shows the first badge.
        std::int32_t number = value_of(positions, "number").value_or(0);
        // The number is a position in possibilities_number, which may be longer than
        // images_number: position 3 with three images is a fault. The size test must precede the
        // indexing.
        if (static_cast<std::size_t>(number) >= images_number.size() || !images_number[number])
            return fail("no image at position " + std::to_string(number) + " of images_number (" +
                        std::to_string(images_number.size()) + " images)");
        if (folder.empty()) return fail("path \"" + path + "\" has no third folder name");
        // Every row is whole: the template is checked before it is cloned.
        if (!template_ready(fault)) return false;

        platform::SceneObject& row = scene().clone(*button, cavans);
        // The rectangle, PhotoLoad and child components are used without null checks from here on,
        // relying on template_ready having found them.
        row.rect()->scale = {1, 1, 0};
        row.rect()->position = {0, 0, 0};
        auto* entry = row.get<PhotoLoad>();
        entry->Folder = folder;
        entry->Name = file_name;
        const auto& parts = row.get<ChildObjects>()->children;
        // Month and year come from the lists by position; "maj" and "2019" show as "Maj 2019".
        parts[0]->get<platform::TextLabel>()->set_text(capitalised(possibilities_month[*month]) + " " +
                                                       possibilities_year[*year]);
        parts[1]->get<platform::ImageView>()->image = images_number[number];
    }
    // Also reached when no type or group matched: a pack that gets no row is not a fault, and the
    // run goes on.
    return true;
}

void PhotoGenerator::Generate() {
    const platform::Files& files = *services().files;
    std::optional<std::vector<std::string>> names = files.list_files(path);
    if (!names) return log().warning("PhotoGenerator.Generate: no folder \"" + path + "\"");
    std::vector<std::string> parts = split(path, '/');
    // For "a/b/c" the pieces are "a", "b", "c" and the folder is "c". A shorter path leaves it
    // empty, which make_rows reports only once a pack matches.
    const std::string folder = parts.size() > 2 ? parts[2] : std::string();
    // The listing names each file as the folder, a backslash and the name, in byte order.
    for (const std::string& name : *names) {
        const std::string listed = path + "\\" + name;
        // Passes over names ending in a small "a" or "t", such as "notes.txt". The joined text
        // holds at least the backslash, so back() has a character to read.
        if (listed.back() == 'a' || listed.back() == 't') continue;
        const std::string file_name = listed.substr(listed.find('\\') + 1);
        // Fresh for each file; positions left from the previous name would be taken for clashes.
        Positions positions;
        std::string fault;
        if (!read_words(file_name, positions, fault) || !make_rows(file_name, positions, folder, fault))
            return stop(listed, fault);
    }
}

void PhotoGenerator::describe(platform::Describe<PhotoGenerator>& d) {
    d.name("PhotoGenerator")
        .field<&PhotoGenerator::button>("button")
        .field<&PhotoGenerator::cavans>("cavans")
        .field<&PhotoGenerator::path>("path")
        .field<&PhotoGenerator::types>("types")
        .field<&PhotoGenerator::possibilities_type>("possibilities_type")
        .field<&PhotoGenerator::group>("group")
        .field<&PhotoGenerator::possibilities_group>("possibilities_group")
        .field<&PhotoGenerator::possibilities_month>("possibilities_month")
        .field<&PhotoGenerator::possibilities_year>("possibilities_year")
        .field<&PhotoGenerator::images_number>("images_number")
        .field<&PhotoGenerator::possibilities_number>("possibilities_number")
        .op<&PhotoGenerator::Generate>("Generate");
}
