/*
 * Plays a data-file download against the network code for tests. TDownloadSetting prepares the
 * program folder and swaps in file-check hooks for its lifetime, restoring the saved ones when it
 * is destroyed. TakeDataFileDownload resets the client state, then feeds an offer and a
 * size-prefixed data block to the receive functions. It drains the queued messages, and when a
 * file replacement was queued it runs that one alone. It reports whether any box or error dialog
 * appeared.
 */
#include "DataFileDownload.h"

#include "app/ControlState.h"
#include "app/MessageDispatcher.h"
#include "foundation/ByteBuffer.h"
#include "foundation/MessageQueue.h"
#include "foundation/Paths.h"
#include "gui/InputState.h"
#include "net/Communication.h"
#include "tests/support/TestHooks.h"
#include "world/Objects.h"

#include <cstdio>
#include <filesystem>

TDownloadSetting::TDownloadSetting(const std::string& Folder) : Program(Folder + "/program"), Saved(NetDataFileHooks)
{
    std::filesystem::create_directories(Program);
    // snprintf copies the path into ProgramDirectory and cuts it to the array's size.
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s", Program.c_str());
    TNetDataFileHooks Hooks = QuietNetDataFileHooks();
    // A download passes only when it is a DAT_FILE and CheckObjectTypeFile accepts it.
    Hooks.ValidateDataFile = [](int Type, const char* Path) { return Type == DAT_FILE && CheckObjectTypeFile(Path); };
    InstallNetDataFileHooks(Hooks);
}

TDownloadSetting::~TDownloadSetting()
{
    InstallNetDataFileHooks(Saved);
}

bool TakeDataFileDownload(const std::vector<uint8_t>& Data, bool WholeFile, const std::string& Old,
                          const std::function<std::vector<std::string>()>& TakeLog)
{
    // What an earlier session left goes at the start, and the box of an
    // earlier failure was closed.
    RemoveLeftoverTemporaryFiles();
    CloseAllModalWindows();
    ActionState = ACTIONSTATE_NONE;
    MessageQueue.clearMessages();
    // This call drops dialog calls made earlier, so the later call sees only this download's.
    TakeLog();
    const uint8_t Announce[] = {1, uint8_t(Data.size()), uint8_t(Data.size() >> 8), 0, 0};
    TByteBufferReader AnnounceReader(Announce, sizeof(Announce));
    if (WholeFile)
        ReceiveAdminFile(AnnounceReader);
    else
        ReceiveAdminPatch(AnnounceReader);
    // The block repeats the 16-bit little-endian size: 300 bytes gives 44, 1.
    std::vector<uint8_t> Block = {uint8_t(Data.size()), uint8_t(Data.size() >> 8)};
    Block.insert(Block.end(), Data.begin(), Data.end());
    TByteBufferReader BlockReader(Block.data(), int(Block.size()));
    uint32_t Signature = 0;
    // This reads Old's first four bytes little-endian: bytes 1, 2, 3, 4 give 0x04030201. Old must
    // hold at least four bytes.
    for (int i = 3; i >= 0; --i)
        Signature = Signature << 8 | uint8_t(Old[size_t(i)]);
    ReceiveAdminPatchData(BlockReader, Signature, 0, 0);
    bool Box = false;
    bool Replace = false;
    while (!MessageQueue.isEmpty())
    {
        // Each message is freed as it is read, so the queue is empty after the loop.
        TQueuedMessage* Message = MessageQueue.getMessage();
        Box = Box || Message->Type == MESSAGE_MESSAGEBOX;
        Replace = Replace || Message->Type == MESSAGE_REPLACE_OBJECT_FILE;
        Message->releaseData();
        delete Message;
    }
    if (Replace)
    {
        // The replacement is posted again alone, so HandleMessages runs it without the messages
        // already dropped.
        MessageQueue.postMessage(MESSAGE_REPLACE_OBJECT_FILE, 0, 0);
        HandleMessages();
        for (const std::string& Call : TakeLog())
            Box = Box || Call.rfind("CreateMessageDialog(\"Error\"", 0) == 0;
        MessageQueue.clearMessages();
    }
    return Box;
}
