// The registry: a name given twice is refused at start-up, naming both places; the app's own
// registration goes through; the guard for a field that is not set writes its one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "main/Components.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::Registry;
using platform::RegistryError;

namespace {

// The place as a registry message writes it, path and line joined by a colon. The path is written
// out here rather than taken from __FILE__, so moving or renaming this file breaks the expected
// messages.
std::string here(int line) { return "tests/platform/RegistryTest.cpp:" + std::to_string(line); }

// Each type records the lines of its two clashing calls as it is described.
int first_line = 0, second_line = 0;

// Two different C++ types under one name, so the clash lies in the name alone.
struct TwinA : platform::Component {
    static void describe(platform::Describe<TwinA>& d) { d.name("Twin"); }
};
struct TwinB : platform::Component {
    static void describe(platform::Describe<TwinB>& d) { d.name("Twin"); }
};
struct Once : platform::Component {
    static void describe(platform::Describe<Once>& d) { d.name("Once"); }
};

struct TwoFields : platform::Component {
    std::int32_t a = 0, b = 0;
    // Both offsets are 3 because each assignment stands three lines above its own field call. A
    // line put between the assignments, or between them and the chain, makes the expected numbers
    // wrong.
    static void describe(platform::Describe<TwoFields>& d) {
        // In a chain, as the app's types are written, each call is placed at its own line.
        first_line = __LINE__ + 3;
        second_line = __LINE__ + 3;
        d.name("TwoFields")
            .field<&TwoFields::a>("a")
            .field<&TwoFields::b>("a");
    }
};

struct FieldAndState : platform::Component {
    std::int32_t shown = 0;
    std::int32_t count() const { return 1; }
    static void describe(platform::Describe<FieldAndState>& d) {
        d.name("FieldAndState");
        // Read on the same line as the call, the number stays right when lines move. The
        // assignment after the second call runs only if that call returns, so the expected message
        // relies on the clash being thrown later than the call itself.
        d.field<&FieldAndState::shown>("count"); first_line = __LINE__;
        d.state<&FieldAndState::count>("count"); second_line = __LINE__;
    }
};

struct TwoOps : platform::Component {
    void Go() {}
    void Step(std::int32_t) {}
    static void describe(platform::Describe<TwoOps>& d) {
        d.name("TwoOps").op<&TwoOps::Go>("Go"); first_line = __LINE__;
        d.op<&TwoOps::Step>("Go"); second_line = __LINE__;
    }
};

struct TwoNames : platform::Component {
    static void describe(platform::Describe<TwoNames>& d) {
        d.name("One"); first_line = __LINE__;
        d.name("Two"); second_line = __LINE__;
    }
};

// Has a field but no name, so the one place its refusal can name is the add call.
struct Nameless : platform::Component {
    std::int32_t n = 0;
    static void describe(platform::Describe<Nameless>& d) { d.field<&Nameless::n>("n"); }
};

// A refusal: what registers, and the message it must give (built once the lines are known).
struct Case {
    const char* what;
    std::function<void(Registry&)> add;
    std::function<std::string()> message;
};

}  // namespace

TEST(Registry, RefusesANameGivenTwiceNamingBothPlaces) {
    // Captured by reference: add writes the lines and message reads them afterwards. The cases
    // that clash inside one describe use first_line and second_line instead.
    int add_first = 0, add_second = 0;
    const std::vector<Case> cases = {
        {"two types of one name",
         [&](Registry& r) {
             // Set before the call on the same line: the second add throws, and an assignment
             // after it would never run.
             add_first = __LINE__; r.add<TwinA>();
             add_second = __LINE__; r.add<TwinB>();
         },
         [&] { return "registry: type \"Twin\" is registered twice: " + here(add_first) + " and " + here(add_second); }},
        {"one type added twice",
         [&](Registry& r) {
             add_first = __LINE__; r.add<Once>();
             add_second = __LINE__; r.add<Once>();
         },
         [&] { return "registry: type \"Once\" is registered twice: " + here(add_first) + " and " + here(add_second); }},
        {"two fields of one name", [](Registry& r) { r.add<TwoFields>(); },
         [] {
             return "registry: type \"TwoFields\" has two fields named \"a\": " + here(first_line) + " and " +
                    here(second_line);
         }},
        {"a field and state of one name", [](Registry& r) { r.add<FieldAndState>(); },
         [] {
             return "registry: type \"FieldAndState\" has two fields named \"count\": " + here(first_line) + " and " +
                    here(second_line);
         }},
        {"two operations of one name", [](Registry& r) { r.add<TwoOps>(); },
         [] {
             return "registry: type \"TwoOps\" has two operations named \"Go\": " + here(first_line) + " and " +
                    here(second_line);
         }},
        {"one type under two names", [](Registry& r) { r.add<TwoNames>(); },
         [] {
             return "registry: one type is named both \"One\" and \"Two\": " + here(first_line) + " and " +
                    here(second_line);
         }},
        {"a type that states no name", [&](Registry& r) { add_first = __LINE__; r.add<Nameless>(); },
         [&] {
             return "registry: the type added at " + here(add_first) + " states no name (its describe begins with d.name)";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Twice, in two registries: a refused type is not kept half described for the next one.
        for (int round = 0; round < 2; ++round) {
            Registry r;
            try {
                c.add(r);
                // Reached when add returns. It does not end the test, so the remaining cases still
                // run.
                ADD_FAILURE() << "nothing was refused";
            } catch (const RegistryError& e) {
                EXPECT_EQ(e.what(), c.message());
            }
        }
    }
}

TEST(Registry, TheRefusedTypeIsLeftOutAndTheFirstOfItsNameStays) {
    Registry r;
    r.add<TwinA>();
    EXPECT_THROW(r.add<TwinB>(), RegistryError);
    // Both twins are named Twin, so the address, not the name, shows that the first one stayed.
    EXPECT_EQ(r.find("Twin"), &platform::type_of<TwinA>());
    EXPECT_THROW(r.add<TwoFields>(), RegistryError);
    EXPECT_EQ(r.find("TwoFields"), nullptr);
    // Three types were offered and two refused: a size of 1 shows that neither of those stayed in
    // the list.
    EXPECT_EQ(r.types().size(), 1u);
}

TEST(Registry, TheWholeAppRegistersAsTheProgramsDo) {
    // The programs' order: the runtime's own types when it is made, then the app's.
    Registry r;
    ASSERT_NO_THROW(engine::register_components(r));
    ASSERT_NO_THROW(register_all_components(r));
    for (const char* name : {"LayoutRect", "AdInterstitial", "PhotoManager", "QuizLoad", "GameMenagment", "AdManager",
                             "Switcher", "a123"}) {
        const platform::TypeInfo* t = r.find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->name, name);
    }
    // Each type looked up under its own name must be that very type; one hidden behind another of
    // the same name would fail here.
    for (const platform::TypeInfo* t : r.types()) EXPECT_EQ(r.find(t->name), t) << t->name;

    engine::RuntimeOptions o;
    o.builtins_dir = PROVIM_BUILTINS_DIR;
    engine::Runtime runtime(o);
    // This registry has already been through the making of a runtime, so a clash between the app's
    // names and the runtime's would throw.
    EXPECT_NO_THROW(register_all_components(runtime.registry()));
}

namespace {

// Uses the guard both ways: is_set tests a pointer and reports it, while not_set reports after the
// method has made its own test.
struct Needy : platform::Component {
    platform::SceneObject* target = nullptr;
    std::vector<platform::SceneObject*> list;
    bool Show() {
        if (!is_set(target, "Show", "target")) return false;
        target->set_active(true);
        return true;
    }
    bool ShowSecond() {
        // The size is tested before list[1] is read, as indexing a vector past its end is
        // undefined. A list of one entry, 1 < 2, also stops here.
        if (list.size() < 2) return not_set("ShowSecond", "list[1]");
        list[1]->set_active(true);
        return true;
    }
    static void describe(platform::Describe<Needy>& d) {
        d.name("Needy").field<&Needy::target>("target").field<&Needy::list>("list");
    }
};

}  // namespace

TEST(ComponentGuard, AFieldThatIsNotSetLogsOneWarningNamedByTheTypeAndFails) {
    TestRuntime t;
    t.runtime.registry().add<Needy>();
    // Needy gets neither field, and B starts inactive so that Show has something to change.
    t.load(R"({"objects": [{"name": "A", "components": [{"type": "Needy"}]}, {"name": "B", "active": false}]})");
    auto& needy = *t.at("/A").get<Needy>();
    // Loading may log lines of its own; the count taken here lets them be cut off below.
    const std::size_t before = t.log_lines().size();

    EXPECT_FALSE(needy.Show());
    EXPECT_FALSE(needy.ShowSecond());
    std::vector<std::string> lines = t.log_lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(lines, (std::vector<std::string>{"W: Needy.Show: target is not set", "W: Needy.ShowSecond: list[1] is not set"}));

    needy.target = &t.at("/B");
    EXPECT_TRUE(needy.Show());
    EXPECT_TRUE(t.at("/B").active_self());
    // Still the two warnings: the call that succeeded added none.
    EXPECT_EQ(t.log_lines().size(), before + 2);
}
