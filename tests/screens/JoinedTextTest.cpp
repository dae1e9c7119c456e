// JoinedText on the lesson bar's line: the subject and the group, as the lesson viewer writes
// them apart, shown as one line that follows either part, an empty part left out.
#include <gtest/gtest.h>

#include <string>

#include "platform/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/TestRuntime.h"

using namespace testing_support;

TEST(JoinedText, WritesTheNonEmptyPartsJoinedBySeparatorAndFollowsThem) {
    TestRuntime t;
    t.load(R"({"objects": [
  {"name": "Subject", "components": [{"type": "TextLabel", "text": "Matematikë"}]},
  {"name": "Group", "components": [{"type": "TextLabel", "text": "Grupi A"}]},
  {"name": "Line", "components": [{"type": "TextLabel", "text": "old"},
     {"type": "JoinedText", "Parts": ["/Subject", "/Group"], "Separator": " · ", "Label": "/Line"}]}
]})");
    auto text = [&](const char* path) -> std::string& { return t.at(path).get<platform::TextLabel>()->text; };
    struct Step {
        const char* subject;
        const char* group;
        const char* line;
    };
    for (const Step& st : {Step{"Matematikë", "Grupi A", "Matematikë · Grupi A"}, Step{"Matematikë", "", "Matematikë"},
                           Step{"", "Grupi B", "Grupi B"}, Step{"", "", ""}, Step{"Fizikë", "Grupi B", "Fizikë · Grupi B"}}) {
        SCOPED_TRACE(std::string(st.subject) + " + " + st.group);
        text("/Subject") = st.subject;
        text("/Group") = st.group;
        ASSERT_EQ(t.play("frames 1").code, 0);
        EXPECT_EQ(text("/Line"), st.line);
    }
}
