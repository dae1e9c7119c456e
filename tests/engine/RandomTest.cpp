/*
 * Checks the seeded random source: equal seeds must repeat equal sequences, and drawn numbers must
 * stay inside half-open ranges.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/RandomSource.h"

TEST(Random, ASeedRepeatsBothKindsOfGenerator) {
    engine::RandomSource a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.shared().range(0, 1000), b.shared().range(0, 1000));
    auto ca = a.clock_seeded(), cb = b.clock_seeded();
    // Creation order matters: ca and cb are each the first generator made by their source, so they
    // must agree, while ca2 is the second one made by a.
    auto ca2 = a.clock_seeded();
    std::vector<int> sa, sb, sa2;
    for (int i = 0; i < 20; ++i) {
        sa.push_back(ca->range(0, 1 << 30));
        sb.push_back(cb->range(0, 1 << 30));
        sa2.push_back(ca2->range(0, 1 << 30));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sa2);  // each generator made on demand has its own sequence
}

TEST(Random, RangesStayInBoundsAndReachEveryValue) {
    engine::RandomSource r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.shared().range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = r.shared().value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed range gives back its lower bound.
    EXPECT_EQ(r.shared().range(5, 5), 5);
    EXPECT_EQ(r.shared().range(5, 1), 5);
    // The span is 2^32 - 1, more than a 32-bit int can hold.
    int big = r.shared().range(INT32_MIN, INT32_MAX);
    EXPECT_LT(big, INT32_MAX);
}
