#ifdef NEMRA_TEST_HOOKS
#include "client/TestHooks.h"

#include <gtest/gtest.h>

TEST(TestHooks, ClockScaleTakesOnlyWholeNumbersFromOneToAThousand)
{
    const struct
    {
        const char* Text;
        uint64_t Scale;
    } Cases[] = {{"1", 1}, {"20", 20}, {"1000", 1000}, {"0", 0},     {"1001", 0}, {"-5", 0}, {" 5", 0},
                 {"5x", 0}, {"", 0},     {nullptr, 0}, {"+5", 0}, {"99999999999999999999999", 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseClockScale(Case.Text), Case.Scale) << (Case.Text != nullptr ? Case.Text : "(null)");
}
#endif
