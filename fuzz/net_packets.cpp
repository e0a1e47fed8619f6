// The packet reader and the login-server messages, the patch stream included.
// The first input byte chooses the form: a raw received stream (framing and
// checksum as they come), or message bytes that the target frames and
// enciphers itself so that the messages and the patch stream are reached.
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
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
std::string ScratchDirectory;

void RemoveScratchDirectory()
{
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchDirectory, Ignored);
}

void Nothing() {}
void NothingConnected(CPlayerSocket*) {}

bool Prepare()
{
    InstallQuietHooks();
    InitNetwork(NothingConnected, EventPacketReceived, Nothing);
    // The patcher works on a scratch copy of a data file.
    char Template[] = "/tmp/nemra-fuzz-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        std::abort();
    ScratchDirectory = Template;
    std::atexit(RemoveScratchDirectory);
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Template);
    std::snprintf(CommonDirectory, sizeof(CommonDirectory), "%s", Template);
    std::FILE* Live = std::fopen(GetFileName(false, DAT_FILE), "wb");
    if (Live == nullptr)
        std::abort();
    for (int i = 0; i < 4096; ++i)
        std::fputc(i * 7, Live);
    std::fclose(Live);
    return true;
}

std::vector<uint8_t> Frame(const uint8_t* Data, size_t Size)
{
    std::vector<uint8_t> Stream;
    // Messages are cut into packets at each 0xFE 0xFE pair so that inputs
    // can hold several packets.
    size_t Start = 0;
    for (size_t i = 0; i <= Size; ++i)
    {
        bool Cut = i == Size || (i + 1 < Size && Data[i] == 0xFE && Data[i + 1] == 0xFE);
        if (!Cut)
            continue;
        std::vector<uint8_t> Body = {uint8_t(i - Start), uint8_t((i - Start) >> 8)};
        Body.insert(Body.end(), Data + Start, Data + i);
        while (Body.size() % 8 != 0)
            Body.push_back(0);
        if (Body.size() + 6 > RECEIVE_BUFFER_SIZE)
            break;
        for (size_t b = 0; b < Body.size(); b += 8)
            SymmetricKey.encrypt(Body.data() + b);
        uint32_t Checksum = Adler32Checksum(Body.data(), uint32_t(Body.size()));
        size_t L = Body.size() + 4;
        uint8_t Header[6] = {uint8_t(L),
                             uint8_t(L >> 8),
                             uint8_t(Checksum),
                             uint8_t(Checksum >> 8),
                             uint8_t(Checksum >> 16),
                             uint8_t(Checksum >> 24)};
        Stream.insert(Stream.end(), Header, Header + 6);
        Stream.insert(Stream.end(), Body.begin(), Body.end());
        Start = i + 2;
        ++i;
    }
    return Stream;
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
    DropReceivedData();
    if (PlayerSocket == nullptr)
        CreateSocket();
    SetSymmetricKey(KEY);
    SetConnectionState(ADMIN_RECEIVED);

    std::vector<uint8_t> Stream =
        (Data[0] & 1) != 0 ? Frame(Data + 1, Size - 1) : std::vector<uint8_t>(Data + 1, Data + Size);
    // The stream arrives in pieces as a socket would hand it over.
    size_t Position = 0;
    while (Position < Stream.size() && ConnectionState != OFFLINE)
    {
        size_t Piece = std::min<size_t>(Stream.size() - Position, 1 + Data[0] / 2 * 97);
        Piece = std::min<size_t>(Piece, size_t(RECEIVE_BUFFER_SIZE - NextToWrite));
        if (Piece == 0)
            break;
        std::memcpy(ReceiveBuffer + NextToWrite, Stream.data() + Position, Piece);
        NextToWrite += int(Piece);
        Position += Piece;
        int Completed = CompleteReceivedPackets();
        if (Completed < 0)
            break;
        if (Completed > 0)
            EventPacketReceived();
    }
    AbortPatch();
    MessageQueue.clearMessages();
    SetConnectionState(OFFLINE);
    return 0;
}
