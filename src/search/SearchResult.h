#pragma once
// A row of the search screen's results: a copy of the result template, told which hit it shows.
// Its press opens that hit.
#include <cstdint>

#include "platform/Component.h"

class SearchResult : public platform::Component {
public:
    // The hit's position in the search screen's results.
    std::int32_t index = -1;

    void Choose();

    static void describe(platform::Describe<SearchResult>& d);
};
