// The practice test's answer letters with AnswerTint: the test colours only the rings (the
// buttons' image views), and the letters follow them through a start, a right and a wrong answer
// and the next question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "screens/PhotoTest.h"
#include "screens/PracticeScene.h"

using namespace testing_support;
using platform::Colour;

namespace {

const Colour kFirst{1, 1, 1, 1};
const Colour kRight{0, 1, 0, 1};
const Colour kWrong{1, 0, 0, 1};

struct Tinted : PracticeScreen {
    Tinted()
        : PracticeScreen(PracticePaper{.extra = R"(, {"name": "Tint", "components": [{"type": "AnswerTint",
            "Buttons": ["/Practice/Buttons/A", "/Practice/Buttons/B", "/Practice/Buttons/C", "/Practice/Buttons/D"]}]})"}) {}

    Colour ring(int k) { return t.at(button(k)).get<platform::ImageView>()->colour; }
    Colour letter(int k) { return t.at(button(k)).find_in_children<platform::TextLabel>()->colour; }
    // After a frame: every letter as its ring, and the rings as `expected`.
    void expect(const std::vector<Colour>& expected) {
        ASSERT_EQ(t.play("frames 1").code, 0);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(button(k));
            EXPECT_EQ(ring(k), expected[static_cast<std::size_t>(k)]);
            EXPECT_EQ(letter(k), ring(k));
        }
    }
};

}  // namespace

TEST(AnswerTint, TheLettersOfThePracticeButtonsTakeTheColoursOfTheirRings) {
    Tinted s;
    ASSERT_TRUE(s.press({"Start"}));
    s.expect({kFirst, kFirst, kFirst, kFirst});

    const int right = s.right_button();
    ASSERT_TRUE(s.press({std::string(1, static_cast<char>('A' + right))}));
    std::vector<Colour> after_right(4, kFirst);
    after_right[static_cast<std::size_t>(right)] = kRight;
    s.expect(after_right);

    // The next question brings every letter back with its ring; a wrong press there colours the
    // pressed button and the right one, and both letters follow.
    ASSERT_TRUE(s.press({"Next"}));
    s.expect({kFirst, kFirst, kFirst, kFirst});
    const int right2 = s.right_button();
    const int wrong = (right2 + 1) % 4;
    ASSERT_TRUE(s.press({std::string(1, static_cast<char>('A' + wrong))}));
    std::vector<Colour> after_wrong(4, kFirst);
    after_wrong[static_cast<std::size_t>(wrong)] = kWrong;
    after_wrong[static_cast<std::size_t>(right2)] = kRight;
    s.expect(after_wrong);
}
