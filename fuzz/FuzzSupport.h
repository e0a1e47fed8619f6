// What the network's fuzz targets share: a scratch directory that goes at
// exit, the small type file, packets framed (and enciphered) as a server
// sends them, a stream handed over in socket-sized pieces, the window hooks
// of the game screen, and one reset of every model that server messages fill.
#pragma once

#include "foundation/ByteBuffer.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "net/ClientMessages.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "net/ItemHandlers.h"
#include "net/Network.h"
#include "net/TalkHandlers.h"
#include "net/XTEA.h"
#include "state/Buddies.h"
#include "state/ContainerViews.h"
#include "state/Filters.h"
#include "state/Inventory.h"
#include "state/Market.h"
#include "state/Premium.h"
#include "state/Talk.h"
#include "tests/support/TestHooks.h"
#include "world/Automap.h"
#include "world/Creatures.h"
#include "world/Map.h"
#include "world/MapScroll.h"
#include "world/Objects.h"
#include "world/Player.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace FuzzSupport
{
inline std::string& ScratchDirectory()
{
    static std::string Directory;
    return Directory;
}

inline void RemoveScratchDirectory()
{
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchDirectory(), Ignored);
}

// A fresh directory under /tmp, removed when the target exits.
inline std::string MakeScratchDirectory()
{
    char Template[] = "/tmp/nemra-fuzz-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        std::abort();
    ScratchDirectory() = Template;
    std::atexit(RemoveScratchDirectory);
    return Template;
}

// The small type file next to the build: $NEMRA_BINARY_DIR/data, or the data
// folder beside the folder of this program.
inline std::string TypeFile()
{
    if (const char* Binary = std::getenv("NEMRA_BINARY_DIR"))
        return std::string(Binary) + "/data/Nemra.dat";
    std::error_code Error;
    std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Error);
    return (Self.parent_path().parent_path() / "data" / "Nemra.dat").string();
}

// One packet around Messages: the inner length, padding to whole blocks,
// enciphered with the connection's key when Encipher is set, the checksum and
// the length. Empty when it would not fit the receive buffer.
inline std::vector<uint8_t> Packet(const uint8_t* Messages, size_t Size, bool Encipher)
{
    std::vector<uint8_t> Body = {uint8_t(Size), uint8_t(Size >> 8)};
    Body.insert(Body.end(), Messages, Messages + Size);
    while (Body.size() % 8 != 0)
        Body.push_back(0);
    if (Body.size() + 6 > size_t(RECEIVE_BUFFER_SIZE))
        return {};
    if (Encipher)
        SymmetricKey.encryptBlocks(Body.data(), int(Body.size() / 8));
    uint32_t Checksum = Adler32Checksum(Body.data(), uint32_t(Body.size()));
    size_t L = Body.size() + 4;
    std::vector<uint8_t> Result = {uint8_t(L),
                                   uint8_t(L >> 8),
                                   uint8_t(Checksum),
                                   uint8_t(Checksum >> 8),
                                   uint8_t(Checksum >> 16),
                                   uint8_t(Checksum >> 24)};
    Result.insert(Result.end(), Body.begin(), Body.end());
    return Result;
}

// Packets around the input, cut at each 0xFE 0xFE pair so that one input can
// hold several packets.
inline std::vector<uint8_t> Frame(const uint8_t* Data, size_t Size, bool Encipher)
{
    std::vector<uint8_t> Stream;
    size_t Start = 0;
    for (size_t i = 0; i <= Size; ++i)
    {
        bool Cut = i == Size || (i + 1 < Size && Data[i] == 0xFE && Data[i + 1] == 0xFE);
        if (!Cut)
            continue;
        std::vector<uint8_t> One = Packet(Data + Start, i - Start, Encipher);
        if (One.empty())
            break;
        Stream.insert(Stream.end(), One.begin(), One.end());
        Start = i + 2;
        ++i;
    }
    return Stream;
}

// Hands the stream to the network in pieces of PieceSize bytes, as a socket
// would, until it is taken or the connection has ended.
inline void Feed(const std::vector<uint8_t>& Stream, size_t PieceSize)
{
    size_t Position = 0;
    while (Position < Stream.size() && ConnectionState != OFFLINE)
    {
        size_t Piece = std::min(Stream.size() - Position, PieceSize);
        Piece = std::min(Piece, size_t(RECEIVE_BUFFER_SIZE - NextToWrite));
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
}

// A connection in State with Key and nothing received yet, as the socket
// leaves it once it is up.
inline void OpenConnection(const uint8_t* Key, int State)
{
    DropReceivedData();
    if (PlayerSocket == nullptr)
        CreateSocket();
    SetSymmetricKey(Key);
    SetConnectionState(State);
}

// The game screen's windows as the handlers see them. Each checks what it is
// handed, so a handler that names a view it does not hold stops the run.
namespace Windows
{
inline bool PremiumShown = false;

inline void CheckContainer(int Index)
{
    if (Index < 0 || Index >= TContainerViewManager::MAX_CONTAINER_VIEWS)
        std::abort();
}
inline void OpenContainer(int Index)
{
    CheckContainer(Index);
    if (TSingleton<TContainerViewManager>::getInstance().getContainerView(Index) == nullptr)
        std::abort();
}
inline void ReadTrade()
{
    // The windows draw every object of both offers.
    int Sum = 0;
    for (const TTradeOffer* Offer : {&OwnOffer, &CounterOffer})
        for (int i = 0; i < Offer->Count; ++i)
            Sum += Offer->Objects[i].Type;
    volatile int Kept = Sum;
    (void)Kept;
}
inline void Nothing() {}
inline bool Exists()
{
    return true;
}
inline void Show()
{
    PremiumShown = true;
}
inline void Hide()
{
    PremiumShown = false;
}
inline bool Shown()
{
    return PremiumShown;
}
inline void SetFeatures(const std::vector<const TPremiumTriggerText*>& Triggers)
{
    for (const TPremiumTriggerText* Trigger : Triggers)
        if (Trigger == nullptr)
            std::abort();
}
inline void FilterLinks(char* Text)
{
    if (Text == nullptr)
        std::abort();
    volatile size_t Length = std::strlen(Text);
    (void)Length;
}
} // namespace Windows

inline void InstallWindowHooks()
{
    TNetWindowHooks Screen = QuietNetWindowHooks();
    Screen.OpenContainerWindow = Windows::OpenContainer;
    Screen.CloseContainerWindow = Windows::CheckContainer;
    Screen.OpenTradeWindow = Windows::ReadTrade;
    Screen.UpdateTradeWindow = Windows::ReadTrade;
    Screen.CloseTradeWindow = Windows::ReadTrade;
    Screen.UpdateCombatButtons = Windows::Nothing;
    InstallNetWindowHooks(Screen);
    TPremiumWindowHooks Premium;
    Premium.GameScreenExists = Windows::Exists;
    Premium.ShowPremiumWindows = Windows::Show;
    Premium.HidePremiumWindows = Windows::Hide;
    Premium.ArePremiumWindowsShown = Windows::Shown;
    Premium.SetPremiumFeatures = Windows::SetFeatures;
    Premium.HighlightPremiumWindows = Windows::Nothing;
    InstallPremiumWindowHooks(Premium);
    TNetControlHooks Control = QuietNetControlHooks();
    Control.FilterLinks = Windows::FilterLinks;
    InstallNetControlHooks(Control);
}

// The world and the chat model of a game: the small type file, an automap in
// a scratch user directory, the chat model with the hooks that free the
// channel records the talk handlers queue, the game screen's window hooks,
// and the server's walking speeds.
inline void PrepareGame()
{
    LoadObjectTypes(TypeFile().c_str());
    std::string Scratch = MakeScratchDirectory();
    std::filesystem::create_directory(Scratch + "/Automap");
    std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Scratch.c_str());
    InitAutomap();
    InstallQuietHooks();
    InstallGameStateHooks();
    InstallWindowHooks();
    InitTalk();
    Beat = 50;
    SpeedA = 857.36;
    SpeedB = 261.29;
    SpeedC = -4795.01;
}

// Every model that server messages fill, back to its state after a login, so
// that no input depends on the ones before it. The channel tabs that an input
// opened close and the console empties, as when the player leaves the game.
inline void ResetModels()
{
    MessageQueue.clearMessages();
    for (int i = ConsoleFilterList.min; i <= ConsoleFilterList.max; ++i)
        if (TConsoleFilter* Entry = ConsoleFilterList.at(i))
            DeleteTextBuffer(Entry->TextBuffer);
    ClearTalk();
    ClearMap();
    ClearCreatures();
    TrapperCount = 0;
    AttackedCreatureID = 0;
    FollowedCreatureID = 0;
    ResetAutoWalk();
    ResetExperienceHistory();
    SpellDelays.clear();
    SpellGroupDelays.clear();
    PlayerStateFlags = 0;
    ClearInventory();
    TSingleton<TContainerViewManager>::getInstance().Views.clear();
    ResetMarket();
    TPremiumManager& Premium = TSingleton<TPremiumManager>::getInstance();
    Premium.Triggers.clear();
    Premium.HighlightStart = 0;
    Premium.HighlightDuration = 0;
    PlayerIsPremium = false;
    PremiumUntil = 0;
    Windows::PremiumShown = false;
    TBuddyManager::getInstance().clear();
    ClearQuestLines();
    ClearQuestFlags();
    ClearIgnoreList();
    ClearWhiteList();
    ClearAllowedBuddyList();
    OutfitRequestPending = false;
    SnapBackCount = 0;
    ResetClientRequests();
    ResetConnectionCheck();
}
} // namespace FuzzSupport
