// The points file "pikat.txt" and the page split by name length.
#include <gtest/gtest.h>

#include "packs/PageNames.h"
#include "packs/PointsFile.h"

using Status = PointsParse::Status;

TEST(PointsFile, ReadsTheBaseAndTheListOrSaysWhichPartIsUsable) {
    struct Case {
        const char* text;
        Status status;
        std::int32_t math;
        std::vector<std::int32_t> list;
    };
    // Both ends of the int32 range parse, while 2147483648 is one past it: as the base it makes
    // the file Bad, as a list entry it costs only the list.
    const std::vector<Case> cases = {
        {"5#3,7", Status::Complete, 5, {3, 7}},
        {"5#3,7#9", Status::Complete, 5, {3, 7}},  // after a second "#": ignored
        {" 5 #\t3 , 7 \n", Status::Complete, 5, {3, 7}},
        {"\xEF\xBB\xBF" "5#3,7\r\n", Status::Complete, 5, {3, 7}},
        {"-2#+4", Status::Complete, -2, {4}},
        {"2147483647#-2147483648", Status::Complete, 2147483647, {-2147483648}},
        {"5#", Status::BaseOnly, 5, {}},
        {"5", Status::BaseOnly, 5, {}},
        {"5#3,", Status::BaseOnly, 5, {}},
        {"5#3,,7", Status::BaseOnly, 5, {}},
        {"5#3,x", Status::BaseOnly, 5, {}},
        {"5#2147483648", Status::BaseOnly, 5, {}},
        {"5#3 7", Status::BaseOnly, 5, {}},
        {"", Status::Bad, 0, {}},
        {"#3,7", Status::Bad, 0, {}},
        {"x#3", Status::Bad, 0, {}},
        {"2147483648#1", Status::Bad, 0, {}},
        {"- 5#1", Status::Bad, 0, {}},
    };
    for (const auto& c : cases) {
        PointsParse p = parse_points_file(c.text);
        EXPECT_EQ(p.status, c.status) << c.text;
        // The 0 in a Bad row is filler: math is compared only when the parser says it has one.
        if (p.has_math()) {
            EXPECT_EQ(p.points.math, c.math) << c.text;
        }
        // The list is all or nothing. In "5#3,x" the 3 is a good number, yet the expected list is
        // empty, not {3}.
        EXPECT_EQ(p.points.missingPoints, c.list) << c.text;
        EXPECT_EQ(p.error.empty(), p.complete()) << c.text << ": " << p.error;
    }
}

TEST(PageNames, TwoCharactersOrFewerNameAHelpPage) {
    // Length counts in characters, not bytes: "çë" takes four bytes in UTF-8 and is still a help
    // page, while "ëëë" has three characters and is not.
    for (const char* help : {"1", "99", "", "ë", "çë"}) EXPECT_TRUE(is_help_page_name(help)) << help;
    for (const char* page : {"100", "001", "x1a", "ëëë"}) EXPECT_FALSE(is_help_page_name(page)) << page;
}
