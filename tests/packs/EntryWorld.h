#pragma once
// A world for the menu entries: a loopback server that serves the remote settings document and
// the packs, a runtime whose settings come from it, a package data folder of the test's own, and
// a scene with everything the entries rely on (the lesson viewer and its controls, the menu tree
// around the lesson rows, the panel handler, orientation and animation handlers, the loading
// overlay with its download card, the notice and "LoadingImg"), the paper viewer and the practice test (in order, nrQues 5) with Switcher, and the quiz menu ("Quizzes", with its UselessManager
// two levels above each quiz row) beside the quiz screen with every control.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/PackWriter.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

namespace testing_support {

// Page images by name (.png) and an optional "pikat.txt".
std::vector<engine::PackEntry> lesson_pack(const std::vector<std::string>& names,
                                           const std::optional<std::string>& points = std::nullopt);
std::string pack_bytes(const std::vector<engine::PackEntry>& entries);
// A lesson pack with noise beside its two pages, so that it arrives in parts: about 1.3 MB.
std::string big_pack();

// Rows for the lesson list: {"name": ..., "components": [entry, UselessManager]}.
std::string lesson_row(const std::string& name, const std::string& entry_json);
// Rows for the quiz list: the entry, an image view ("title") on child 0 and a text label with
// `title` on child 1.
std::string quiz_row(const std::string& name, const std::string& entry_json, const std::string& title = "Kuiz");
inline constexpr const char* kQuizList = "/App/Quizzes/List/";

struct EntryWorld {
    LoopbackServer server;
    std::filesystem::path packages;
    std::filesystem::path data_folder;
    std::optional<TestRuntime> t;

    // Serves a settings document whose base URLs are this server's "/packs/" (or `base`), loads
    // the scene with these lesson rows and quiz rows, its random generators seeded with `seed`,
    // and lets the fetches of its entries complete.
    // With `data`, the app's persistent data folder is that one (an earlier run's), not its own.
    explicit EntryWorld(const std::string& rows, const std::optional<std::string>& base = std::nullopt,
                        const std::string& quiz_rows = "", std::uint64_t seed = 7,
                        const std::optional<std::filesystem::path>& data = std::nullopt);
    ~EntryWorld();

    std::string base_url() const { return server.url("/packs/"); }
    std::filesystem::path cache() const { return data_folder / "AssetData"; }

    platform::SceneObject& at(const std::string& path) { return t->at(path); }
    template <class T>
    T& get(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c) throw std::runtime_error("no component at " + path);
        return *c;
    }
    // Runs started moments, the operation, then frames until nothing is pending.
    template <class T, class Op>
    void press(const std::string& path, Op op) {
        t->runtime.settle();
        (get<T>(path).*op)();
        t->runtime.idle(600);
    }

    // Log lines written from now on (see `since`).
    std::size_t mark() { return t->log_lines().size(); }
    std::vector<std::string> since(std::size_t mark);
    // The spacing of the menu list, which every closing of the panels grows by 0.01.
    float menu_spacing();
    bool active(const std::string& path) { return at(path).active_self(); }
};

// Frames of the world's runtime until `done` holds; false when it still does not after 20 seconds.
bool frames_until(EntryWorld& w, const std::function<bool()>& done);

}  // namespace testing_support
