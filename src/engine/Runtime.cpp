/*
 * Wires the app's services together and drives the scene they serve. The constructor builds the
 * services from the options, registers the component types and collects the services' addresses in
 * one table, which scene loading receives. A loaded scene replaces the current one through a
 * single path that ends the old scene's tasks first, and each frame then moves time, input,
 * completions, tasks and scene objects on in a fixed order.
 */
#include "engine/Runtime.h"

#include <algorithm>

#include "engine/AdInterstitial.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {

// Scene loading looks up a component's type name here, so a scene naming a type that was never
// added fails to load.
void register_components(platform::Registry& r) {
    r.add<platform::LayoutRect>();
    r.add<platform::ImageView>();
    r.add<platform::TextLabel>();
    r.add<platform::TextField>();
    r.add<platform::ProgressSlider>();
    r.add<platform::ScrollView>();
    r.add<platform::VerticalLayoutGroup>();
    r.add<platform::Control>();
    r.add<platform::AnimationController>();
    r.add<AdInterstitial>();
}

namespace {

WebOptions web_options(const RuntimeOptions& o) {
    WebOptions w;
    // The bundled settings document gives a file URL as the base of downloads; a document
    // fetched over the network must not make the app read local files.
    w.allow_file_urls = o.allow_file_urls || o.settings_url.empty();
    // At least one megabyte: 0 or a negative setting gives 1 << 20 = 1048576 bytes, and 512 gives
    // 536870912.
    w.max_bytes = static_cast<std::size_t>(std::max(o.max_download_mb, 1)) << 20;
    w.ca_file = WebClient::ca_file_or_environment(o.ca_file);
    return w;
}

// Empty selects the bundled document under the same test by which web_options admits file URLs, so
// the two must change together.
std::string settings_url(const RuntimeOptions& o) {
    return o.settings_url.empty() ? WebClient::file_url(PROVIM_BUNDLED_SETTINGS) : o.settings_url;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here: log_ and
// scheduler_ must stay declared before the services that take them, and files_ before those that
// ask it for the data folder.
Runtime::Runtime(const RuntimeOptions& options)
    : options_(options),
      scheduler_(log_),
      random_(options.seed),
      resources_(options.builtins_dir),
      files_(options.data_dir, options.package_dir.empty() ? PROVIM_DEFAULT_PACKAGE_DIR : options.package_dir,
             options.builtins_dir, scheduler_, log_),
      download_cache_(files_.data_folder(), log_),
      web_(web_options(options), scheduler_, log_),
      // The settings address is the app's own configuration, so it may be a file URL. A settings
      // document is a few keys: anything past a megabyte is not one.
      remote_(settings_url(options), web_.requester(true, std::size_t{1} << 20),
              files_.data_folder() + "/RemoteSettings.json", files_, scheduler_, log_),
      packs_(scheduler_, log_),
      image_cache_(scheduler_, log_, static_cast<std::size_t>(std::max(options.image_cache_mb, 0)) << 20),
      settings_(files_.data_folder(), log_),
      progress_(files_.data_folder(), log_, [this] { return static_cast<std::int64_t>(clock_.wall_time()); }),
      search_(files_.data_folder(), scheduler_, log_),
      screen_(log_),
      input_(log_),
      collation_(options.locale, log_),
      ads_(log_) {
    // An explicit start wins. Otherwise a headless run drops the fraction, so 1000.7 starts at
    // 1000.
    if (options.wall_start)
        clock_.set_wall_start(*options.wall_start);
    else if (options.headless)
        clock_.set_wall_start(static_cast<std::int64_t>(clock_.wall_time()));
    register_components(registry_);
    services_.log = &log_;
    services_.tasks = &scheduler_;
    services_.random = &random_;
    services_.clock = &clock_;
    services_.resources = &resources_;
    services_.registry = &registry_;
    services_.packs = &packs_;
    services_.files = &files_;
    services_.download_cache = &download_cache_;
    services_.web = &web_;
    services_.remote = &remote_;
    services_.settings = &settings_;
    services_.progress = &progress_;
    services_.screen = &screen_;
    services_.input = &input_;
    services_.collation = &collation_;
    services_.ads = &ads_;
    services_.prefetch = &prefetcher_;
    services_.appearance = &appearance_;
    services_.search = &search_;
    // Looks up scene_ at each call, so it follows replacements; a size arriving before the first
    // scene is picked up later by adopt.
    screen_.on_root_size([this](platform::Vec2 size) {
        if (scene_) scene_->set_root_size(size);
    });
    ads_.on_scene([this] { return scene_.get(); });
    ads_.set_mode(options.ads);
}

Runtime::~Runtime() {
    // Coroutine frames may refer to components: end them before the scene goes.
    if (scene_) {
        scene_->visit([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
    }
}

// Needs a non-null scene. Old tasks end while their objects still exist, since the assignment
// destroys them, and the size is set before the scene goes live.
void Runtime::adopt(std::unique_ptr<platform::Scene> scene) {
    if (scene_) scene_->visit([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
    scene_ = std::move(scene);
    scene_->set_root_size(screen_.root_size());
    scene_->go_live();
}

bool Runtime::load_scene_file(const std::string& file, SceneLoadError& error) {
    // Qualified because the member's own name hides the free function.
    auto s = engine::load_scene_file(file, services_, error);
    if (!s) return false;
    adopt(std::move(s));
    return true;
}

bool Runtime::load_scene_text(std::string_view text, SceneLoadError& error) {
    auto s = engine::load_scene(text, services_, error);
    if (!s) return false;
    adopt(std::move(s));
    return true;
}

void Runtime::frame() {
    if (!scene_) return;
    // Headless time is independent of real speed: 60 frames make about one second.
    clock_.advance(options_.headless ? 1.0f / 60 : clock_.delta_time());
    input_.begin_frame();
    prefetcher_.flush();
    scene_->run_due_started();
    if (input_hook_) input_hook_();
    scheduler_.drain(options_.headless);
    // Runs again because the hook and the completions may have made more objects due.
    scene_->run_due_started();
    scheduler_.resume_ready();
    scene_->run_frame();
    scene_->flush_destroyed([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
}

// Returns 3 if the tasks finish in the third frame. Without a scene, frame() does nothing, so
// pending tasks use up the whole limit.
int Runtime::idle(int max_frames) {
    int n = 0;
    while (n < max_frames && scheduler_.pending()) {
        frame();
        ++n;
    }
    return n;
}

}  // namespace engine
