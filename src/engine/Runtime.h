#pragma once
// One running app: the platform services, the registry, the scene and the frame loop.
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "engine/AppearanceState.h"
#include "engine/BuiltinResources.h"
#include "engine/DownloadCacheFolder.h"
#include "engine/FileSystem.h"
#include "engine/FrameClock.h"
#include "engine/ImageCache.h"
#include "engine/ImagePrefetcher.h"
#include "engine/IcuCollation.h"
#include "engine/LocalAds.h"
#include "engine/LogHub.h"
#include "engine/RandomSource.h"
#include "engine/RemoteSettingsClient.h"
#include "engine/SceneFile.h"
#include "engine/Scheduler.h"
#include "engine/ScreenState.h"
#include "engine/SearchService.h"
#include "engine/SqliteProgress.h"
#include "engine/SqliteSettings.h"
#include "engine/TouchInput.h"
#include "engine/WebClient.h"
#include "engine/ZipPacks.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace engine {

struct RuntimeOptions {
    std::optional<std::uint64_t> seed;
    std::string builtins_dir;
    bool headless = true;
    // Persistent data folder; empty: $XDG_DATA_HOME/provim, else ~/.local/share/provim.
    std::string data_dir;
    // Package data folder (shipped packs); empty: the one built or installed beside the app.
    std::string package_dir;
    // Remote settings document (http, https or file URL); empty: the bundled one.
    std::string settings_url;
    // File URLs are allowed only for bundled offline content.
    bool allow_file_urls = false;
    // A private CA trusted beside the system's (PEM); empty: SSL_CERT_FILE, else none.
    std::string ca_file;
    int max_download_mb = 512;
    int image_cache_mb = 64;
    // Collation locale; empty: the environment's.
    std::string locale;
    // What the local ad service reports for its placement.
    LocalAds::Mode ads = LocalAds::Mode::Ready;
    // The wall clock at the start (seconds since 1970), going on with the frame time; unset,
    // a headless run starts from the system's whole second and a windowed one reads the system.
    std::optional<std::int64_t> wall_start;
};

class Runtime {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();

    LogHub& log() { return log_; }
    platform::Registry& registry() { return registry_; }
    Scheduler& scheduler() { return scheduler_; }
    FrameClock& clock() { return clock_; }
    const platform::Services& services() const { return services_; }
    // Decoded pixels for drawing, under the budget of `image_cache_mb`.
    ImageCache& image_cache() { return image_cache_; }
    ImagePrefetcher& prefetcher() { return prefetcher_; }
    ScreenState& screen_state() { return screen_; }
    TouchInput& touch_input() { return input_; }
    LocalAds& local_ads() { return ads_; }
    // Night reading and the text size, as the app last set them; its view paints by them.
    AppearanceState& appearance() { return appearance_; }

    // Run at the start of every frame, once this frame's touches are known: where touches
    // become presses and scrolling. One hook; null removes it.
    void set_input_hook(std::function<void()> hook) { input_hook_ = std::move(hook); }

    // Loads a scene and makes it live; on failure the current scene stays.
    bool load_scene_file(const std::string& file, SceneLoadError& error);
    bool load_scene_text(std::string_view text, SceneLoadError& error);
    platform::Scene& scene() { return *scene_; }
    bool has_scene() const { return scene_ != nullptr; }

    // Runs the started moments that are due; done before every command and input.
    void settle() {
        if (scene_) scene_->run_due_started();
    }
    // One frame: due started moments, completions, task resumptions, frame moments, then the
    // destruction of objects whose end is pending.
    void frame();
    // Frames until no task is pending, at most `max_frames`; returns the frames run.
    int idle(int max_frames);

private:
    void adopt(std::unique_ptr<platform::Scene> scene);

    RuntimeOptions options_;
    LogHub log_;
    Scheduler scheduler_;
    RandomSource random_;
    FrameClock clock_;
    BuiltinResources resources_;
    FileSystem files_;
    DownloadCacheFolder download_cache_;
    WebClient web_;
    RemoteSettingsClient remote_;
    ZipPacks packs_;
    ImageCache image_cache_;
    ImagePrefetcher prefetcher_{image_cache_};
    SqliteSettings settings_;
    SqliteProgress progress_;
    SearchService search_;
    ScreenState screen_;
    TouchInput input_;
    IcuCollation collation_;
    LocalAds ads_;
    AppearanceState appearance_;
    platform::Registry registry_;
    platform::Services services_;
    std::unique_ptr<platform::Scene> scene_;
    std::function<void()> input_hook_;
};

// The engine's own component types.
void register_components(platform::Registry& registry);

}  // namespace engine
