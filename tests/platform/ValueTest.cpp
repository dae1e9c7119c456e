/*
 * Checks that 0.1f is written as 0.1, not 0.10000000149, and 1.0f keeps its .0.
 */
#include <gtest/gtest.h>

#include "platform/Value.h"

TEST(Value, FloatsKeepTheirShortestDigits) {
    EXPECT_EQ(platform::to_json(platform::Value::from_float(0.1f), false), "0.1");
    EXPECT_EQ(platform::to_json(platform::Value::from_float(1.0f), false), "1.0");
}
