// The main of every test program: each test starts from the quiet wiring,
// whatever the test before it installed, and leaves the signals that end the
// program as it found them.
#include "platform/EndSignals.h"
#include "platform/LeakCheck.h"
#include "tests/support/EndSignals.h"
#include "tests/support/TestHooks.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

extern char** environ;

namespace
{
class TQuietWiring : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { InstallQuietHooks(); }
};

// A test that installs handlers for them fails, and the program gets its own
// back, so Ctrl+C and a time limit still end it during the tests after. An
// end signal that a test raised is forgotten, whether or not the test got as
// far as forgetting it itself: the next one does not start on the way out.
class TEndSignalCheck : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { Kept.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& Name : Kept->changed())
            ADD_FAILURE() << "the test left a handler of its own for " << Name;
        Kept.reset();
        Platform::ForgetEndSignals();
    }

    std::optional<TKeptEndSignals> Kept;
};

// The cases of a suite run in one process: the environment a test changed
// (the video driver, the user-data folder, PATH) is the one it found again
// for the test after it.
class TKeptEnvironment : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { Kept = current(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::map<std::string, std::string> Now = current();
        for (const auto& [Name, Value] : Now)
            if (!Kept.contains(Name))
                unsetenv(Name.c_str());
        for (const auto& [Name, Value] : Kept)
            if (auto Found = Now.find(Name); Found == Now.end() || Found->second != Value)
                setenv(Name.c_str(), Value.c_str(), 1);
    }

    static std::map<std::string, std::string> current()
    {
        std::map<std::string, std::string> Variables;
        for (char** Entry = environ; *Entry; ++Entry)
        {
            std::string Text = *Entry;
            size_t Equals = Text.find('=');
            if (Equals != std::string::npos && Equals > 0)
                Variables[Text.substr(0, Equals)] = Text.substr(Equals + 1);
        }
        return Variables;
    }

    std::map<std::string, std::string> Kept;
};

// What a test loaded (a display driver, the desktop bus) stays loaded to the
// end of the program, so the leak check there finds the blocks those
// libraries hold through their globals or under their names.
class TKeptLibraries : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override { Platform::KeepLoadedLibrariesForLeakCheck(); }
};
} // namespace

int main(int argc, char** argv)
{
    // SDL would make SIGINT and SIGTERM a quit event while a test has a window
    // or the event queue open, and no test reads that event: the program
    // would run on. The client installs its own handlers before SDL starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TQuietWiring);
    testing::UnitTest::GetInstance()->listeners().Append(new TEndSignalCheck);
    testing::UnitTest::GetInstance()->listeners().Append(new TKeptEnvironment);
    testing::UnitTest::GetInstance()->listeners().Append(new TKeptLibraries);
    return RUN_ALL_TESTS();
}
