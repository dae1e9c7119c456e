/*
 * Adds the three component types of the search to the registry it is given.
 */
#include "search/SearchComponents.h"

#include "platform/Registry.h"
#include "search/PageMarks.h"
#include "search/SearchResult.h"
#include "search/SearchScreen.h"

void register_search_components(platform::Registry& r) {
    r.add<SearchScreen>();
    r.add<SearchResult>();
    r.add<PageMarks>();
}
