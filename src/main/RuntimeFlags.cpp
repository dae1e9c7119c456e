/*
 * Turns the arguments of a scene-running program into options, then prepares a runtime and loads
 * its scene. The argument loop offers each argument to the program's own options first and to the
 * runtime flags second, and both advance the shared index past any value they take. Problems
 * travel back as text, which the loop prints with the usage before it ends with a code. Opening a
 * scene is a separate, later step that works on a runtime already made, and it registers component
 * types before it loads.
 */
#include "main/RuntimeFlags.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "main/Components.h"
#include "platform/Registry.h"

const char* runtime_flags_usage =
    "  --seed N             seed the random generators, so a run repeats exactly\n"
    "  --builtins DIR       the built-in resources folder\n"
    "  --data-dir DIR       the persistent data folder (default $XDG_DATA_HOME/provim)\n"
    "  --package-dir DIR    the package data folder with the shipped packs\n"
    "  --settings-url URL   the remote settings document (default: the bundled one)\n"
    "  --allow-file-urls    let downloads read file URLs (offline content)\n"
    "  --ca-file PATH       trust this CA (PEM) beside the system's (default $SSL_CERT_FILE)\n"
    "  --max-download-mb N  largest download accepted (default 512)\n"
    "  --image-cache-mb N   memory for decoded pages (default 64)\n"
    "  --locale NAME        the locale for sorting names (default: the environment's)\n"
    "  --ads MODE           what the local ad service reports: ready (default), not-ready,\n"
    "                       no-content or not-showable\n";

namespace {

// The first character must be a digit because strtoull itself skips blanks and accepts a sign:
// "-1" would wrap to a huge number. errno is cleared first since strtoull sets it on overflow but
// never resets it. "12x" fails because `end` stops at the x.
bool whole_number(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE && out <= max;
}

}  // namespace

// True means the flag was recognised, even when its value is bad, so a caller has to look at
// `error` as well.
bool parse_runtime_flag(int argc, char** argv, int& i, engine::RuntimeOptions& o, std::string& error) {
    std::string a = argv[i];
    if (a == "--allow-file-urls") {
        o.allow_file_urls = true;
        return true;
    }
    static const char* valued[] = {"--seed", "--builtins", "--data-dir", "--package-dir", "--settings-url",
                                   "--ca-file", "--max-download-mb", "--image-cache-mb", "--locale", "--ads"};
    bool known = false;
    for (const char* v : valued) known = known || a == v;
    // `i` has not moved yet, so the caller can still name this argument as unknown.
    if (!known) return false;
    if (i + 1 >= argc) {
        error = a + " needs a value";
        return true;
    }
    // Whatever follows is the value, even if it starts with dashes.
    std::string v = argv[++i];
    unsigned long long n = 0;
    if (a == "--seed") {
        if (!whole_number(v, ~0ull, n)) error = "--seed needs a whole number";
        else o.seed = n;
    } else if (a == "--max-download-mb" || a == "--image-cache-mb") {
        // The ceiling of 1 << 20 (1048576) keeps the cast to int below from overflowing.
        if (!whole_number(v, 1 << 20, n) || n == 0) error = a + " needs a whole number of megabytes above 0";
        else (a == "--max-download-mb" ? o.max_download_mb : o.image_cache_mb) = static_cast<int>(n);
    } else if (a == "--builtins") {
        o.builtins_dir = v;
    } else if (a == "--data-dir") {
        o.data_dir = v;
    } else if (a == "--package-dir") {
        o.package_dir = v;
    } else if (a == "--settings-url") {
        o.settings_url = v;
    } else if (a == "--ca-file") {
        if (v.empty()) error = "--ca-file needs the path of a PEM file";
        else o.ca_file = v;
    } else if (a == "--locale") {
        o.locale = v;
    } else if (a == "--ads") {
        if (auto m = engine::LocalAds::mode_named(v)) o.ads = *m;
        else error = "--ads needs ready, not-ready, no-content or not-showable";
    }
    return true;
}

// `more` runs after the app's own registrations, and the sink is attached before loading so that
// lines logged during the load are printed too.
bool open_scene(engine::Runtime& runtime, const std::string& scene, const std::string& program,
                const std::function<void(platform::Registry&)>& more) {
    register_all_components(runtime.registry());
    if (more) more(runtime.registry());
    runtime.log().add_sink(engine::LogHub::stream_sink(std::cout));
    engine::SceneLoadError error;
    if (runtime.load_scene_file(scene, error)) return true;
    std::cerr << program << ": " << scene << ": " << error.message() << "\n";
    return false;
}

// The returned option keeps a reference to `out`, which must outlive it.
ProgramOption value_option(std::string name, std::string& out) {
    return {name, [name, &out](int argc, char** argv, int& i) -> std::string {
                if (i + 1 >= argc) return name + " needs a value";
                out = argv[++i];
                return {};
            }};
}

ProgramOption flag_option(std::string name, bool& out) {
    return {std::move(name), [&out](int, char**, int&) -> std::string {
                out = true;
                return {};
            }};
}

int bad_arguments(const std::string& program, const std::string& usage, const std::string& why) {
    std::cerr << program << ": " << why << "\n" << usage;
    return 2;
}

std::optional<int> parse_command_line(const std::string& program, const std::string& usage, int argc, char** argv,
                                      const std::vector<ProgramOption>& own, engine::RuntimeOptions& options) {
    // Starts at 1 because argv[0] is the program. Options are written as they are read: the last
    // of a repeated value wins, and those before a bad argument stay set.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
        std::string error;
        bool known = false;
        // An own option hides a runtime flag of the same name.
        for (const ProgramOption& o : own) {
            if (o.name != a) continue;
            known = true;
            error = o.take(argc, argv, i);
            break;
        }
        if (!known) known = parse_runtime_flag(argc, argv, i, options, error);
        if (!known) return bad_arguments(program, usage, "unknown argument " + a);
        if (!error.empty()) return bad_arguments(program, usage, error);
    }
    return std::nullopt;
}

// Exceptions of other types pass through to the caller.
int run_program(const std::string& program, const std::function<int()>& body) {
    try {
        return body();
    } catch (const platform::RegistryError& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
}
