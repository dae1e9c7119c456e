/*
 * Declares the components, the record and the enum that test scenes are built from. A member gets
 * its scene name in the static describe function of its type, so a new member needs an entry there
 * as well. Entry is not registered; it comes in as the element type of a Keeper list.
 */
#pragma once
// Small components that exist only for tests: they count, record and hold references.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace testing_support {

// Order in which moments ran, e.g. "started:A", shared by every Probe.
std::vector<std::string>& moments();

// The operations take an integer, a float, a boolean, a string or nothing, so calls with different
// argument kinds can be tried. Reset clears the count alone and leaves the other fields.
class Counter : public platform::Component {
public:
    std::int32_t count = 0;
    float scale = 1;
    bool enabled = false;
    std::string label;

    void Add(std::int32_t n) { count += n; }
    void Scale(float f) { scale *= f; }
    void Enable(bool on) { enabled = on; }
    void Label(std::string s) { label = std::move(s); }
    void Reset() { count = 0; }

    static void describe(platform::Describe<Counter>& d);
};

// Keeps its own counts per object, while the order across objects goes to moments().
class Probe : public platform::Component {
public:
    std::string tag;
    int created_count = 0;
    int started_count = 0;
    int frame_count = 0;

    void created() override;
    void started() override;
    void frame() override;

    static void describe(platform::Describe<Probe>& d);
};

struct Entry {
    std::string title;
    std::int32_t year = 0;
    platform::SceneObject* row = nullptr;
    static void describe(platform::RecordDescribe<Entry>& d);
};

enum class Mood { Calm, Busy };

// Holds one field of every scene field kind.
class Keeper : public platform::Component {
public:
    std::string text;
    std::int32_t number = 0;
    float amount = 0;
    bool flag = false;
    platform::Colour colour;
    platform::Vec2 point;
    platform::Image picture;
    platform::SceneObject* target = nullptr;
    Counter* counter = nullptr;
    std::vector<platform::SceneObject*> targets;
    std::vector<std::int32_t> numbers;
    std::vector<Entry> entries;
    Mood mood = Mood::Calm;
    std::vector<int> seen;  // read-only state

    static void describe(platform::Describe<Keeper>& d);
};

void register_test_components(platform::Registry& r);

}  // namespace testing_support

// One name per enumerator, in enum order: Calm is 0, "calm". It stands outside testing_support
// because a specialisation must be declared in a namespace that encloses its template.
template <>
struct platform::EnumNames<testing_support::Mood> {
    static constexpr std::array<const char*, 2> names{"calm", "busy"};
};
