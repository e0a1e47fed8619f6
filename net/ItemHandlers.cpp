/*
 * Reads the container and body-position messages and applies them to the container views and the
 * body slots. Each handler reads its whole message before checking ids or positions, so a rejected
 * value still leaves the reader past the message. A rejected value is reported through
 * ReportServerValue and the change is dropped. The release hooks let the message queue delete the
 * records that MESSAGE_EDIT_TEXT and MESSAGE_EDIT_LIST carry.
 */
#include "net/ItemHandlers.h"

#include "foundation/Exception.h"
#include "foundation/MessageQueue.h"
#include "foundation/TextUtils.h"
#include "foundation/Utils.h"
#include "net/Dispatcher.h"
#include "net/Hooks.h"
#include "net/Network.h"
#include "net/ObjectDescriptions.h"
#include "state/ContainerViews.h"
#include "state/Inventory.h"

#include <vector>

namespace
{
// Whether a container id from the server names a view the client can hold.
bool IsContainerID(int ID)
{
    if (In(ID, 0, TContainerViewManager::MAX_CONTAINER_VIEWS - 1))
        return true;
    ReportServerValue("container id outside 0..15", "ID", ID);
    return false;
}

TContainerViewManager& ContainerViews()
{
    return TSingleton<TContainerViewManager>::getInstance();
}

void ReleaseEditText(TQueuedMessage& Message)
{
    // Data1 is zeroed after the delete so that the record cannot be deleted a second time.
    delete reinterpret_cast<TEditTextRecord*>(Message.Data1);
    Message.Data1 = 0;
}

void ReleaseEditList(TQueuedMessage& Message)
{
    delete reinterpret_cast<TEditListRecord*>(Message.Data1);
    Message.Data1 = 0;
}
} // namespace

void InstallEditRecordRelease()
{
    SetMessageReleaseHook(MESSAGE_EDIT_TEXT, ReleaseEditText);
    SetMessageReleaseHook(MESSAGE_EDIT_LIST, ReleaseEditList);
}

TObject ReadObject(TByteBufferReader& Reader, bool AllowEmpty)
{
    TObject Object;
    int Type = GetWord(Reader);
    // The object gets its Type before the tail is read. With AllowEmpty and Type 0, nothing past
    // the type is read.
    InitObject(Object, 0, Type);
    if (Type != 0 || !AllowEmpty)
        ReadObjectData(Reader, Object);
    return Object;
}

// ---- Containers ----------------------------------------------------------------------

int ReceiveContainer(TByteBufferReader& Reader)
{
    try
    {
        int ID = GetByte(Reader);
        TObject Icon = ReadObject(Reader, false);
        char Name[TContainerViewManager::MAX_NAME_LENGTH];
        GetString(Reader, Name, sizeof(Name));
        CapitalizeText(Name);
        int NumberOfSlotsPerPage = GetByte(Reader);
        bool HasParent = GetByte(Reader) != 0;
        bool IsDropEnabled = GetByte(Reader) != 0;
        bool IsPaginationEnabled = GetByte(Reader) != 0;
        int NumberOfTotalObjects = GetWord(Reader);
        int IndexOfFirstObject = GetWord(Reader);
        int NumberOfContentObjects = GetByte(Reader);
        // These keep the page within its slot count and within the container's total.
        ASSERT2(NumberOfContentObjects <= NumberOfSlotsPerPage, NumberOfContentObjects, NumberOfSlotsPerPage);
        ASSERT2(NumberOfContentObjects <= NumberOfTotalObjects, NumberOfContentObjects, NumberOfTotalObjects);
        // The whole page is read before the view changes, so a message that
        // breaks off leaves no half-filled view behind.
        std::vector<TObject> Content;
        // The first reject happens only after this loop, so an invalid ID still consumes the whole
        // page.
        for (int i = 0; i < NumberOfContentObjects; ++i)
            Content.push_back(ReadObject(Reader, false));
        if (!IsContainerID(ID))
            return -1;
        // The count passed excludes this page's objects, which the inserts below place from
        // IndexOfFirstObject onward. For example, 30 total with 20 on the page passes 10.
        TContainerView* ContainerView =
            ContainerViews()
                .createContainerView(ID, Icon, Name, HasParent, IsDropEnabled, IsPaginationEnabled,
                                     NumberOfSlotsPerPage, NumberOfTotalObjects - NumberOfContentObjects,
                                     IndexOfFirstObject)
                .get();
        ASSERT(ContainerView != NULL);
        for (int i = 0; i < NumberOfContentObjects; ++i)
            ContainerView->insertObject(IndexOfFirstObject + i, Content[static_cast<size_t>(i)]);
        return ID;
    }
    CATCH_WRAP();
}

int ReceiveCloseContainer(TByteBufferReader& Reader)
{
    try
    {
        int ID = GetByte(Reader);
        if (!IsContainerID(ID))
            return -1;
        // Views is erased by key, so an id with no view removes nothing, yet the id is still
        // returned for the window to close.
        ContainerViews().Views.erase(ID);
        return ID;
    }
    CATCH_WRAP();
}

void ReceiveContainerUpdate(TByteBufferReader& Reader, int MessageType)
{
    try
    {
        ASSERT1(MessageType == SCREATEINCONTAINER || MessageType == SCHANGEINCONTAINER ||
                    MessageType == SDELETEINCONTAINER,
                MessageType);
        int ID = GetByte(Reader);
        int Index = GetWord(Reader);
        // Read with AllowEmpty, so a type of 0 ends the object after its type.
        TObject Object = ReadObject(Reader, true);
        if (!IsContainerID(ID))
            return;
        TContainerView* View = ContainerViews().getContainerView(ID);
        // An update for a container that has no view is ignored without a report.
        if (View == nullptr)
            return;
        if (MessageType == SCREATEINCONTAINER)
            View->insertObject(Index, Object);
        else if (MessageType == SCHANGEINCONTAINER)
            View->replaceObject(Index, Object);
        else
            View->removeObject(Index, Object);
    }
    CATCH_WRAP();
}

// ---- Body positions -------------------------------------------------------------------

void ReceiveSetInventory(TByteBufferReader& Reader)
{
    // Position and Type live outside the try so that the catch can report them.
    int Position = 0;
    int Type = 0;
    try
    {
        Position = GetByte(Reader);
        TObject Object = ReadObject(Reader, false);
        Type = Object.Type;
        // Body positions are 1-based, from 1 to BODY_POSITIONS. A 0 is reported like any other
        // value outside that range.
        if (In(Position, 1, BODY_POSITIONS))
            SetBodyObject(Position, Object);
        else
            ReportServerValue("body position outside 1..11", "Position", Position);
    }
    CATCH_WRAP2(Position, Type);
}

void ReceiveDeleteInventory(TByteBufferReader& Reader)
{
    int Position = 0;
    try
    {
        Position = GetByte(Reader);
        if (In(Position, 1, BODY_POSITIONS))
            ClearBodyObject(Position);
        else
            ReportServerValue("body position outside 1..11", "Position", Position);
    }
    CATCH_WRAP1(Position);
}
