// Runs a fuzz target once over every file of the folders or files given. A path that does not
// exist or a folder without a file fails the run: a replay over nothing proves nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FILE_OR_FOLDER...\n";
        return 2;
    }
    int runs = 0;
    auto run = [&](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << p.string() << "\n";
            return false;
        }
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++runs;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            int before = runs;
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file() && !run(e.path())) return 1;
            if (runs == before) {
                std::cerr << "no input files in " << p.string() << "\n";
                return 1;
            }
        } else if (fs::exists(p, ec)) {
            if (!run(p)) return 1;
        } else {
            std::cerr << "no such file or folder: " << p.string() << "\n";
            return 1;
        }
    }
    std::cout << runs << " inputs replayed\n";
    return 0;
}
