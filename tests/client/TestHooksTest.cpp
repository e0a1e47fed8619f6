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

TEST(TestHooks, LoginPortTakesOnlyPortNumbers)
{
    const struct
    {
        const char* Text;
        uint16_t Port;
    } Cases[] = {{"1", 1},   {"7171", 7171}, {"65535", 65535}, {"0", 0},    {"65536", 0}, {"-1", 0},
                 {" 80", 0}, {"80x", 0},     {"", 0},          {nullptr, 0}, {"+80", 0},  {"99999999999999999999", 0}};
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseLoginPort(Case.Text), Case.Port) << (Case.Text != nullptr ? Case.Text : "(null)");
}
#endif
