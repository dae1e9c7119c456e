#include "engine/Runtime.h"

#include "engine/AdInterstitial.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {

void register_components(platform::Registry& r) {
    r.add<platform::LayoutRect>("LayoutRect");
    r.add<platform::ImageView>("ImageView");
    r.add<platform::TextLabel>("TextLabel");
    r.add<platform::ProgressSlider>("ProgressSlider");
    r.add<platform::ScrollView>("ScrollView");
    r.add<platform::VerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<platform::Control>("Control");
    r.add<platform::AnimationController>("AnimationController");
    r.add<AdInterstitial>("AdInterstitial");
}

Runtime::Runtime(const RuntimeOptions& options)
    : options_(options),
      scheduler_(log_),
      random_(options.seed),
      resources_(options.builtins_dir),
      settings_(settings_folder(options.data_dir, log_), log_),
      screen_(log_),
      input_(log_),
      collation_(options.locale, log_),
      ads_(log_) {
    register_components(registry_);
    services_.log = &log_;
    services_.tasks = &scheduler_;
    services_.random = &random_;
    services_.clock = &clock_;
    services_.resources = &resources_;
    services_.registry = &registry_;
    services_.settings = &settings_;
    services_.screen = &screen_;
    services_.input = &input_;
    services_.collation = &collation_;
    services_.ads = &ads_;
    screen_.on_root_size([this](platform::Vec2 size) {
        if (scene_) scene_->set_root_size(size);
    });
    ads_.on_scene([this] { return scene_.get(); });
}

Runtime::~Runtime() {
    // Coroutine frames may refer to components: end them before the scene goes.
    if (scene_) {
        scene_->visit([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
    }
}

void Runtime::adopt(std::unique_ptr<platform::Scene> scene) {
    if (scene_) scene_->visit([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
    scene_ = std::move(scene);
    scene_->set_root_size(screen_.root_size());
    scene_->go_live();
}

bool Runtime::load_scene_file(const std::string& file, SceneLoadError& error) {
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
    clock_.advance(options_.headless ? 1.0f / 60 : clock_.delta_time());
    input_.begin_frame();
    scene_->run_due_started();
    scheduler_.drain(options_.headless);
    scene_->run_due_started();
    scheduler_.resume_ready();
    scene_->run_frame();
    scene_->flush_destroyed([&](platform::SceneObject& o) { scheduler_.end_tasks_of(o); });
}

int Runtime::idle(int max_frames) {
    int n = 0;
    while (n < max_frames && scheduler_.pending()) {
        frame();
        ++n;
    }
    return n;
}

}  // namespace engine
