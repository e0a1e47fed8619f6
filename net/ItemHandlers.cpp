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
bool IsContainerID(int ID)
{
    return In(ID, 0, TContainerViewManager::MAX_CONTAINER_VIEWS - 1);
}

TContainerViewManager& ContainerViews()
{
    return TSingleton<TContainerViewManager>::getInstance();
}

// ---- The dispatcher's entries ----------------------------------------------------

void CallContainer(int)
{
    int ID = ReceiveContainer();
    if (ID >= 0)
        NetWindowHooks.OpenContainerWindow(ID);
}

void CallCloseContainer(int)
{
    int ID = ReceiveCloseContainer();
    if (ID >= 0)
        NetWindowHooks.CloseContainerWindow(ID);
}

void CallSetInventory(int)
{
    ReceiveSetInventory();
}

void CallDeleteInventory(int)
{
    ReceiveDeleteInventory();
}

void CallNPCOffer(int)
{
    ReceiveNPCOffer();
}

void CallPlayerGoods(int)
{
    ReceivePlayerGoods();
}

void CallCloseNPCTrade(int)
{
    ReceiveCloseNPCTrade();
}

void CallOwnOffer(int)
{
    ReceiveOwnOffer();
    NetWindowHooks.OpenTradeWindow();
}

void CallCounterOffer(int)
{
    ReceiveCounterOffer();
    NetWindowHooks.UpdateTradeWindow();
}

void CallCloseTrade(int)
{
    ReceiveCloseTrade();
    NetWindowHooks.CloseTradeWindow();
}

template <void (*Handler)()> void Call(int)
{
    Handler();
}

void ReleaseEditText(TQueuedMessage& Message)
{
    delete reinterpret_cast<TEditTextRecord*>(Message.Data1);
    Message.Data1 = 0;
}

void ReleaseEditList(TQueuedMessage& Message)
{
    delete reinterpret_cast<TEditListRecord*>(Message.Data1);
    Message.Data1 = 0;
}
} // namespace

void InstallItemHandlers()
{
    using namespace ItemMessage;
    SetServerCommandHandler(SCONTAINER, CallContainer);
    SetServerCommandHandler(SCLOSECONTAINER, CallCloseContainer);
    SetServerCommandHandler(SCREATEINCONTAINER, ReceiveContainerUpdate);
    SetServerCommandHandler(SCHANGEINCONTAINER, ReceiveContainerUpdate);
    SetServerCommandHandler(SDELETEINCONTAINER, ReceiveContainerUpdate);
    SetServerCommandHandler(SSETINVENTORY, CallSetInventory);
    SetServerCommandHandler(SDELETEINVENTORY, CallDeleteInventory);

    SetServerCommandHandler(SNPCOFFER, CallNPCOffer);
    SetServerCommandHandler(SPLAYERGOODS, CallPlayerGoods);
    SetServerCommandHandler(SCLOSENPCTRADE, CallCloseNPCTrade);
    SetServerCommandHandler(SOWNOFFER, CallOwnOffer);
    SetServerCommandHandler(SCOUNTEROFFER, CallCounterOffer);
    SetServerCommandHandler(SCLOSETRADE, CallCloseTrade);

    SetServerCommandHandler(SAMBIENTE, Call<ReceiveAmbiente>);
    SetServerCommandHandler(SGRAPHICALEFFECT, Call<ReceiveGraphicalEffect>);
    SetServerCommandHandler(SMISSILEEFFECT, Call<ReceiveMissileEffect>);
    SetServerCommandHandler(SMARKCREATURE, Call<ReceiveMarkCreature>);
    SetServerCommandHandler(STRAPPERS, Call<ReceiveTrappers>);
    SetServerCommandHandler(SCREATUREHEALTH, Call<ReceiveCreatureHealth>);
    SetServerCommandHandler(SCREATURELIGHT, Call<ReceiveCreatureLight>);
    SetServerCommandHandler(SCREATUREOUTFIT, Call<ReceiveCreatureOutfit>);
    SetServerCommandHandler(SCREATURESPEED, Call<ReceiveCreatureSpeed>);
    SetServerCommandHandler(SCREATURESKULL, Call<ReceiveCreatureSkull>);
    SetServerCommandHandler(SCREATUREPARTY, Call<ReceiveCreatureParty>);
    SetServerCommandHandler(SCREATUREUNPASS, Call<ReceiveCreatureUnpass>);
    SetServerCommandHandler(SCREATUREMARKS, Call<ReceiveCreatureMarks>);
    SetServerCommandHandler(SCREATUREPVPHELPERS, Call<ReceiveCreaturePvPHelpers>);
    SetServerCommandHandler(SCREATURETYPE, Call<ReceiveCreatureType>);
    SetServerCommandHandler(SSETTACTICS, Call<ReceiveSetTactics>);

    SetServerCommandHandler(SEDITTEXT, Call<ReceiveEditText>);
    SetServerCommandHandler(SEDITLIST, Call<ReceiveEditList>);
    SetServerCommandHandler(SPREMIUMTRIGGER, Call<ReceivePremiumTrigger>);
    SetServerCommandHandler(SPLAYERDATABASIC, Call<ReceivePlayerDataBasic>);
    SetServerCommandHandler(SPLAYERDATACURRENT, Call<ReceivePlayerDataCurrent>);
    SetServerCommandHandler(SPLAYERSKILLS, Call<ReceivePlayerSkills>);
    SetServerCommandHandler(SPLAYERSTATE, Call<ReceivePlayerState>);
    SetServerCommandHandler(SCLEARTARGET, Call<ReceiveClearTarget>);
    SetServerCommandHandler(SSPELLDELAY, Call<ReceiveSpellDelay>);
    SetServerCommandHandler(SSPELLGROUPDELAY, Call<ReceiveSpellGroupDelay>);
    SetServerCommandHandler(SMULTIUSEDELAY, Call<ReceiveMultiUseDelay>);

    SetMessageReleaseHook(MESSAGE_EDIT_TEXT, ReleaseEditText);
    SetMessageReleaseHook(MESSAGE_EDIT_LIST, ReleaseEditList);
}

TObject ReadObject(bool AllowEmpty)
{
    TObject Object;
    int Type = GetWord();
    InitObject(Object, 0, Type);
    if (Type != 0 || !AllowEmpty)
        ReadObjectData(Object);
    return Object;
}

// ---- Containers ----------------------------------------------------------------------

int ReceiveContainer()
{
    try
    {
        int ID = GetByte();
        TObject Icon = ReadObject(false);
        char Name[TContainerViewManager::MAX_NAME_LENGTH];
        GetString(Name, sizeof(Name));
        CapitalizeText(Name);
        int NumberOfSlotsPerPage = GetByte();
        bool HasParent = GetByte() != 0;
        bool IsDropEnabled = GetByte() != 0;
        bool IsPaginationEnabled = GetByte() != 0;
        int NumberOfTotalObjects = GetWord();
        int IndexOfFirstObject = GetWord();
        int NumberOfContentObjects = GetByte();
        ASSERT2(NumberOfContentObjects <= NumberOfSlotsPerPage, NumberOfContentObjects, NumberOfSlotsPerPage);
        ASSERT2(NumberOfContentObjects <= NumberOfTotalObjects, NumberOfContentObjects, NumberOfTotalObjects);
        // The whole page is read before the view changes, so a message that
        // breaks off leaves no half-filled view behind.
        std::vector<TObject> Content;
        for (int i = 0; i < NumberOfContentObjects; ++i)
            Content.push_back(ReadObject(false));
        if (!IsContainerID(ID))
            return -1;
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

int ReceiveCloseContainer()
{
    try
    {
        int ID = GetByte();
        if (!IsContainerID(ID))
            return -1;
        ContainerViews().Views.erase(ID);
        return ID;
    }
    CATCH_WRAP();
}

void ReceiveContainerUpdate(int MessageType)
{
    using namespace ItemMessage;
    try
    {
        ASSERT1(MessageType == SCREATEINCONTAINER || MessageType == SCHANGEINCONTAINER ||
                    MessageType == SDELETEINCONTAINER,
                MessageType);
        int ID = GetByte();
        int Index = GetWord();
        TObject Object = ReadObject(true);
        if (!IsContainerID(ID))
            return;
        TContainerView* View = ContainerViews().getContainerView(ID);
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

void ReceiveSetInventory()
{
    int Position = 0;
    int Type = 0;
    try
    {
        Position = GetByte();
        TObject Object = ReadObject(false);
        Type = Object.Type;
        if (In(Position, 1, BODY_POSITIONS))
            SetBodyObject(Position, Object);
    }
    CATCH_WRAP2(Position, Type);
}

void ReceiveDeleteInventory()
{
    int Position = 0;
    try
    {
        Position = GetByte();
        if (In(Position, 1, BODY_POSITIONS))
            ClearBodyObject(Position);
    }
    CATCH_WRAP1(Position);
}
