/*
 * Passes a press on a result row to the scene's search screen, with the row's index.
 */
#include "search/SearchResult.h"

#include "platform/Registry.h"
#include "platform/Scene.h"
#include "search/SearchScreen.h"

void SearchResult::Choose() {
    if (auto* screen = scene().require<SearchScreen>()) screen->Choose(index);
}

void SearchResult::describe(platform::Describe<SearchResult>& d) {
    d.name("SearchResult").field<&SearchResult::index>("index").op<&SearchResult::Choose>("Choose");
}
