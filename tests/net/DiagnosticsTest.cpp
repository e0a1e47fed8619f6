#include "foundation/MessageQueue.h"
#include "net/ConnectionState.h"
#include "net/Network.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Standard error is often the terminal the client was started from: server
// text quoted there cannot retitle or recolour it.
TEST(Diagnostics, ServerTextIsEscaped)
{
    // A creature name with a title change, a bell, a colour, a Latin-1 letter
    // and a C1 control byte.
    const std::string Name = "Rat\x1B]0;owned\x07\x1B[31m \xE4\x9B";
    const std::string Escaped = "Rat\\x1B]0;owned\\x07\\x1B[31m \xC3\xA4\\x9B";
    testing::internal::CaptureStderr();
    ReportServerValue(("creature " + Name).c_str());
    HandleProtocolError("packet", "Object is not where it should be\n Name: " + Name);
    const std::string Log = testing::internal::GetCapturedStderr();
    MessageQueue.clearMessages();
    SetConnectionState(OFFLINE);

    EXPECT_EQ(Log.find('\x1B'), std::string::npos) << Log;
    EXPECT_EQ(Log.find('\x07'), std::string::npos) << Log;
    EXPECT_NE(Log.find("server value not kept: creature " + Escaped + "\n"), std::string::npos) << Log;
    EXPECT_NE(
        Log.find("protocol error in packet: Object is not where it should be\n Name: " + Escaped + "\n"),
        std::string::npos)
        << Log;
}
} // namespace
