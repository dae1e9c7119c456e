#pragma once
// Checks the demo content against its manifest: every pack passes `provim-pack check`, every
// answer key and missing-page list fits its pack, every help and solution page is reachable,
// and every link, pack name and built-in resource name leads to a file that is there.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace demo {

struct CheckOptions {
    std::string pack_tool;  // the provim-pack program; empty skips its check
};

// The problems found, one sentence each; empty when the content is sound.
std::vector<std::string> check_manifest(const nlohmann::json& manifest, const CheckOptions& options);

// Pieces of the rules, shared with the tests.
std::vector<std::string> split_key(const std::string& key);  // at every ","
// The pack name a `Load` or `FilesSet` link yields: after the first "%2F", before the last
// "?alt"; empty when there is none.
std::string link_name_of(const std::string& uri);

}  // namespace demo
