// Bindings that run one another: a control pressing itself, two pressing each other, a fan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Binding.h"
#include "platform/Scene.h"
#include "platform/ui/Control.h"
#include "support/TestComponents.h"
#include "support/TestRuntime.h"

using namespace testing_support;
using platform::kMaxNestedBindings;

namespace {

std::string press_of(const std::string& target) {
    return R"({"target": ")" + target + R"(", "type": "Control", "op": "press"})";
}
std::string add_on(const std::string& target) {
    return R"({"target": ")" + target + R"(", "type": "Counter", "op": "Add", "arg": 1})";
}
std::string control(const std::string& name, const std::vector<std::string>& bindings) {
    std::string list;
    for (const std::string& b : bindings) list += (list.empty() ? "" : ",") + b;
    return R"({"name": ")" + name + R"(", "components": [{"type": "Counter"}, {"type": "Control", "bindings": [)" + list +
           "]}]}";
}

std::string refused(const std::string& what) {
    return "W: Binding refused: more than 16 bindings run inside one another: " + what;
}

}  // namespace

TEST(BindingDepth, APressThatRunsItselfIsCutPastTheLimitWithOneWarningARefusedChain) {
    struct Case {
        const char* what;
        const char* pressed;
        const char* refused;  // the binding the warning names
        int count;            // the pressed object's counter after one press
        int chains;           // the press's own bindings that start a refused chain
    };
    // Self: its Add runs at depths 0 to 15. A/B: B's Add runs at the odd depths up to 15.
    // Fan: each of its three self-presses starts a chain, cut at its first refusal; then its own
    // Add runs at the top.
    const std::vector<Case> cases = {
        {"self", "/Self", "Counter.Add on /Self", kMaxNestedBindings, 1},
        {"each other", "/A", "Control.press on /B", 0, 1},
        {"fan", "/Fan", "Control.press on /Fan", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        t.load(R"({"objects": [)" + control("Self", {add_on("/Self"), press_of("/Self")}) + "," +
               control("A", {press_of("/B")}) + "," + control("B", {add_on("/B"), press_of("/A")}) + "," +
               control("Fan", {press_of("/Fan"), press_of("/Fan"), press_of("/Fan"), add_on("/Fan")}) + "]}");
        for (int press = 1; press <= 2; ++press) {
            t.at(c.pressed).get<platform::Control>()->press();
            std::vector<std::string> expected(static_cast<std::size_t>(press * c.chains), refused(c.refused));
            EXPECT_EQ(t.warnings(), expected) << "one warning a refused chain";
            EXPECT_EQ(t.at(c.pressed).get<Counter>()->count, press * c.count);
        }
        if (std::string(c.pressed) == "/A") {
            EXPECT_EQ(t.at("/B").get<Counter>()->count, 2 * kMaxNestedBindings / 2);
        }
    }
}

TEST(BindingDepth, ChainsWithinTheLimitRunWhole) {
    // Fifteen controls, each pressing the next; the last one counts: 16 bindings deep at most.
    std::string objects;
    for (int k = 0; k < kMaxNestedBindings - 1; ++k) {
        const std::string next = "/C" + std::to_string(k + 1);
        objects += control("C" + std::to_string(k), {press_of(next)}) + ",";
    }
    objects += control("C" + std::to_string(kMaxNestedBindings - 1), {add_on("/C" + std::to_string(kMaxNestedBindings - 1))});
    TestRuntime t;
    t.load(R"({"objects": [)" + objects + "]}");
    t.at("/C0").get<platform::Control>()->press();
    EXPECT_EQ(t.warnings(), std::vector<std::string>{});
    EXPECT_EQ(t.at("/C" + std::to_string(kMaxNestedBindings - 1)).get<Counter>()->count, 1);

    // One more link in the chain and its last binding is refused.
    TestRuntime longer;
    longer.load(R"({"objects": [)" + control("Top", {press_of("/C0")}) + "," + objects + "]}");
    longer.at("/Top").get<platform::Control>()->press();
    EXPECT_EQ(longer.warnings(), std::vector<std::string>{refused("Counter.Add on /C15")});
    EXPECT_EQ(longer.at("/C15").get<Counter>()->count, 0);
}
