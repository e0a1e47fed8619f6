// The packet reader and the login-server messages, the patch stream included.
// The first input byte chooses the form: a raw received stream (framing and
// checksum as they come), or message bytes that the target frames and
// enciphers itself so that the messages and the patch stream are reached.
#include "FuzzSupport.h"

#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Network.h"
#include "net/XTEA.h"
#include "tests/support/TestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Nothing() {}
void NothingConnected(CPlayerSocket*) {}

bool Prepare()
{
    InstallQuietHooks();
    InitNetwork(NothingConnected, EventPacketReceived, Nothing);
    // The patcher works on a scratch copy of a data file.
    std::string Scratch = FuzzSupport::MakeScratchDirectory();
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Scratch.c_str());
    std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Scratch.c_str());
    std::FILE* Live = std::fopen(GetFileName(false, DAT_FILE), "wb");
    if (Live == nullptr)
        std::abort();
    for (int i = 0; i < 4096; ++i)
        std::fputc(i * 7, Live);
    std::fclose(Live);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static bool Ready = Prepare();
    (void)Ready;
    if (Size < 1)
        return 0;
    AbortPatch();
    MessageQueue.clearMessages();
    FuzzSupport::OpenConnection(KEY, ADMIN_RECEIVED);

    std::vector<uint8_t> Stream = (Data[0] & 1) != 0 ? FuzzSupport::Frame(Data + 1, Size - 1, true)
                                                     : std::vector<uint8_t>(Data + 1, Data + Size);
    // The stream arrives in pieces as a socket would hand it over.
    FuzzSupport::Feed(Stream, 1 + Data[0] / 2 * 97);
    AbortPatch();
    MessageQueue.clearMessages();
    SetConnectionState(OFFLINE);
    return 0;
}
