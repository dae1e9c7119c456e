#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Binding.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace platform {

template <class R>
class RecordDescribe;

// FittedSize is a size whose height is the key's y plus its z times the target's fitted height
// (what its VerticalLayoutGroup fits with every child shown), so a panel opens to its content.
enum class AnimProperty { Position, Size, Scale, Alpha, Active, FittedSize };
template <>
struct EnumNames<AnimProperty> {
    static constexpr std::array<const char*, 6> names{"position", "size", "scale", "alpha", "active", "fitted_size"};
};

struct AnimKey {
    float time = 0;
    Vec3 value;
    static void describe(RecordDescribe<AnimKey>& d);
};

// One animated property of one object under the controller.
struct AnimTrack {
    SceneObject* target = nullptr;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;
    static void describe(RecordDescribe<AnimTrack>& d);
};

struct AnimEvent {
    float time = 0;
    Binding binding;
    static void describe(RecordDescribe<AnimEvent>& d);
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    static void describe(RecordDescribe<AnimState>& d);
};

// Named states; the first listed is the default state, entered at load. A state writes its
// properties only while it runs and holds its last values when it ends; the controller
// advances only while its object is active in the tree.
class AnimationController : public Component {
public:
    std::vector<AnimState> states;

    void created() override;
    void frame() override;

    // Makes the named state current at once; an unknown name logs one warning and changes
    // nothing.
    void play(std::string name);
    const std::string& current_state() const { return current_; }
    // Every animated property back to its value at load, then the default state again.
    void rebind();

    float state_time() const { return time_; }
    bool running() const { return running_; }
    // Advances the current state by `dt` seconds: writes its properties, runs its events.
    void advance(float dt);

    static void describe(Describe<AnimationController>& d);

private:
    struct Saved {
        SceneObject* target;
        AnimProperty property;
        Vec3 value;
    };
    const AnimState* state_named(const std::string& name) const;
    void enter(const std::string& name);
    void apply(const AnimState& s, float t);
    static Vec3 read(SceneObject& o, AnimProperty p);
    static void write(SceneObject& o, AnimProperty p, Vec3 v);

    std::string current_;
    float time_ = 0;
    float last_event_time_ = -1;  // events up to this time have run
    bool running_ = false;
    std::uint64_t generation_ = 0;  // counts entered states
    std::vector<Saved> at_load_;
};

}  // namespace platform
