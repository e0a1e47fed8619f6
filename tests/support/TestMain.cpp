// The main of every test program: each test starts from the quiet wiring,
// whatever the test before it installed.
#include "tests/support/TestHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class TQuietWiring : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { InstallQuietHooks(); }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TQuietWiring);
    return RUN_ALL_TESTS();
}
