// provim-demo-check: checks the built demo content against its manifest (see ContentCheck.h).
#include <fstream>
#include <iostream>

#include "ContentCheck.h"

// Exits with 0 when no problem was found, 1 when the manifest cannot be read or parsed or problems
// were reported, and 2 for a wrong command line. Problems go to the error stream and the summary
// to standard output.
int main(int argc, char** argv) {
    std::string manifest_path, pack_tool;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The value must follow the option: a trailing `--pack-tool` fails this test, is refused
        // as a path because of its dashes, and ends in the unexpected-argument branch, as does a
        // second path.
        if (a == "--pack-tool" && i + 1 < argc) {
            pack_tool = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: provim-demo-check MANIFEST [--pack-tool PROVIM_PACK]\n";
            return 0;
        } else if (manifest_path.empty() && a.rfind("--", 0) != 0) {
            manifest_path = a;
        } else {
            std::cerr << "provim-demo-check: unexpected argument " << a << "\n";
            return 2;
        }
    }
    if (manifest_path.empty()) {
        std::cerr << "usage: provim-demo-check MANIFEST [--pack-tool PROVIM_PACK]\n";
        return 2;
    }
    std::ifstream in(manifest_path);
    if (!in) {
        std::cerr << "provim-demo-check: cannot read " << manifest_path << "\n";
        return 1;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded()) {
        std::cerr << "provim-demo-check: " << manifest_path << " is not JSON\n";
        return 1;
    }
    demo::CheckOptions options;
    options.pack_tool = pack_tool;
    auto problems = demo::check_manifest(manifest, options);
    for (const auto& p : problems) std::cerr << "provim-demo-check: " << p << "\n";
    std::cout << manifest_path << ": " << manifest.value("packs", nlohmann::json::array()).size() << " entries, "
              << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return problems.empty() ? 0 : 1;
}
