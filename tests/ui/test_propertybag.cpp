/*
 * Writes and reads an in-memory property bag to pin down how it matches names and orders its keys.
 */
#include "controls/cMemoryPropertyBag.h"
#include "controls/modConvert.h"
#include "TorvikError.h"

#include <gtest/gtest.h>

TEST(MemoryPropertyBag, KeysIgnoreCaseAndKeepTheirFirstOrder)
{
    cMemoryPropertyBag bag;
    bag.WriteProperty(QStringLiteral("LineType"), 2);
    bag.WriteProperty(QStringLiteral("3DHighlight"), 5);
    // Same name in another case: the value 2 becomes 1, while the first spelling and position
    // stay.
    bag.WriteProperty(QStringLiteral("linetype"), 1);
    EXPECT_EQ(bag.Keys(), (QStringList{QStringLiteral("LineType"), QStringLiteral("3DHighlight")}));
    // 9 is never written, so getting it back would mean the lookup missed.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("LINETYPE"), 9).toInt(), 1);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("3dshadow"), 9).toInt(), 9); // absent: the default
}
