#pragma once
// The search of every page: the page text of the packs the app holds, indexed on the phone and
// searched offline. Each study item of a list (a row that opens a pack) is one source; its pages
// are found by their words with or without their diacritics.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Task.h"

namespace platform {

// A study item whose pack may hold page text.
struct SearchSource {
    std::string item;       // the item's key: the path of its row
    std::string pack_file;  // where the pack is, when the app holds it
    std::string kind;       // "lesson", "quiz", "practice", "paper"
    std::string subject;    // the subject's name as the lists show it
};

// A word's box on its page, as fractions of the page image from its top-left corner.
struct SearchBox {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const SearchBox&, const SearchBox&) = default;
};

struct SearchHit {
    std::string item, kind, subject;
    std::int32_t page = 0;        // the page's position among the pack's images, from 0
    std::string entry;            // the page image's name in the pack, without its extension
    std::string line;             // the words around the hit, the hit itself between "[" and "]"
    std::vector<SearchBox> marks; // the boxes of the words that matched, in reading order
};

struct SearchFilter {
    std::string kind, subject;  // empty: any
};

class Search {
public:
    virtual ~Search() = default;
    // Brings the index in line with `sources`, on a worker: a source whose pack file changed
    // since it was indexed (or was never indexed) is indexed again, one whose file is gone or
    // that is no longer a source leaves the index. Completes with the number of items indexed.
    virtual Async<std::size_t> update(std::vector<SearchSource> sources) = 0;
    // The pages holding every word of `query`, best first, at most `limit`; none for a query
    // without a word. Runs on the same worker, after the updates asked for before it.
    virtual Async<std::vector<SearchHit>> find(std::string query, SearchFilter filter, std::size_t limit) = 0;
};

}  // namespace platform
