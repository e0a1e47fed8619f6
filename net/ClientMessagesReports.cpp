// Client messages of bug and crash reports, the quest log, rule-violation
// reports, the market and the answers to server dialogs.
#include "net/ClientMessages.h"

#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "net/ClientMessageParts.h"
#include "net/Network.h"
#include "state/Market.h"
#include "state/Reports.h"

#include <cstddef>

using ClientMessageParts::SendBare;

namespace
{
// An offer is named by its end time and counter; both 0 names none.
struct TOfferKey
{
    // Sent as a u32 by cancel and accept.
    uint32_t Timestamp;
    // Sent as a u16 on the wire, so only its low 16 bits reach the server.
    int Counter;

    // A key counts as none only when both parts are 0; timestamp 0 with counter 5 is a real key.
    bool isNull() const { return Timestamp == 0 && Counter == 0; }
};
} // namespace

// ---------------------------------------------------------------- reports

void SendBugReport(const char* Text)
{
    try
    {
        ASSERT(Text != NULL);
        // Only the type byte besides the text, so the text keeps at most 2038 - 1 - 2 = 2035
        // characters.
        std::vector<std::string> Fitted = FitTexts({Text}, 1);
        BeginCommand(CBUGREPORT);
        AddString(Fitted[0].c_str());
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendErrorFileEntry(const char* Title, const char* Date, const char* Lines, const char* Comment)
{
    try
    {
        ASSERT(Title != NULL);
        ASSERT(Date != NULL);
        ASSERT(Lines != NULL);
        ASSERT(Comment != NULL);
        // A long report is cut rather than refused, or it would fail at every login.
        std::vector<std::string> Fitted = FitTexts({Title, Date, Lines, Comment}, 1);
        BeginCommand(CERRORFILEENTRY);
        // The four texts go out in the order Title, Date, Lines, Comment and share 2038 - 1 - 8 =
        // 2029 characters. Short texts such as a date stay whole while long ones are cut.
        for (const std::string& Text : Fitted)
            AddString(Text.c_str());
        SendCommand(true);
    }
    CATCH_WRAP();
}

void SendRuleViolationReport(const TReport* Report)
{
    try
    {
        ASSERT(Report != NULL);
        int Kind = Report->getKind();
        // A kind outside 0..2, a missing target name, reason or comment makes the function return
        // without sending anything and without any message.
        if (Kind > 2 || Kind < 0)
            return;
        if (!Report->hasTargetName())
            return;
        const TReportReason* Reason = GetSelectedReportReason(Report);
        if (Reason == nullptr)
            return;
        if (!Report->hasComment())
            return;

        // A report without a translation sends an empty string in its place.
        const char* Translation = Report->Translation ? Report->Translation.get() : "";
        // The type, kind and rule bytes, plus the u32 statement ID for kind 1 only.
        int OtherBytes = 1 + 1 + 1 + (Kind == 1 ? 4 : 0);
        // Kind 2 sends only the target name and comment; kinds 0 and 1 add the translation as a
        // third text.
        std::vector<std::string> Fitted =
            Kind == 2 ? FitTexts({Report->getTargetName(), Report->Comment}, OtherBytes)
                      : FitTexts({Report->getTargetName(), Report->Comment, Translation}, OtherBytes);

        BeginCommand(CRULEVIOLATIONREPORT);
        AddByte(static_cast<uint8_t>(Kind));
        AddByte(static_cast<uint8_t>(Reason->Rule));
        AddString(Fitted[0].c_str());
        AddString(Fitted[1].c_str());
        if (Kind != 2)
            AddString(Fitted[2].c_str());
        if (Kind == 1)
            AddQuad(static_cast<uint32_t>(Report->Target->StatementID));
        SendCommand(true);
    }
    CATCH_WRAP();
}

// ---------------------------------------------------------------- quests

void SendGetQuestLog()
{
    try
    {
        // The list fills again from the answer; a second request would fill it twice.
        if (QuestLogRequested)
            return;
        // Set before the request goes out, so while it stays set later calls send nothing. The old
        // lines are cleared first, so the answer fills an empty list.
        QuestLogRequested = true;
        ClearQuestLines();
        SendBare(CGETQUESTLOG);
    }
    CATCH_WRAP();
}

void SendGetQuestLine(int QuestID)
{
    try
    {
        // Asking for the same quest again sends nothing; after ResetClientRequests the value is
        // -1, so any quest ID not -1 is sent.
        if (QuestID == RequestedQuestID)
            return;
        RequestedQuestID = QuestID;
        ClearQuestFlags();
        BeginCommand(CGETQUESTLINE);
        AddWord(static_cast<uint16_t>(QuestID));
        SendCommand(true);
    }
    CATCH_WRAP1(QuestID);
}

// ---------------------------------------------------------------- market

void SendMarketLeave()
{
    try
    {
        SendBare(CMARKETLEAVE);
    }
    CATCH_WRAP();
}

void SendMarketBrowse(int OfferType, int ObjectType)
{
    try
    {
        ASSERT1((OfferType != MARKETOFFERTYPE_BROWSEOFFER) || (ObjectType > 0), ObjectType);
        int Temp = ObjectType;
        // History and own-offer browsing send 0xFFFF and 0xFFFE in place of an object type; any
        // other offer type sends ObjectType itself.
        if (OfferType == MARKETOFFERTYPE_HISTORYOFFER)
            Temp = 0xFFFF;
        else if (OfferType == MARKETOFFERTYPE_OWNOFFER)
            Temp = 0xFFFE;
        ASSERT(Temp != 0);
        BeginCommand(CMARKETBROWSE);
        AddWord(static_cast<uint16_t>(Temp));
        SendCommand(true);
    }
    CATCH_WRAP2(OfferType, ObjectType);
}

void SendMarketCreate(bool IsBuy, int ObjectType, bool Anonymous, uint32_t PricePerObject, int Amount)
{
    try
    {
        ASSERT1(ObjectType > 0, ObjectType);
        ASSERT1(Amount != 0, Amount);
        ASSERT(PricePerObject != 0);
        BeginCommand(CMARKETCREATE);
        // The buy flag is inverted on the wire: buy sends 0 and sell sends 1. Then come the type
        // (u16), amount (u16), price (u32) and the anonymous byte.
        AddByte(IsBuy ? 0 : 1);
        AddWord(static_cast<uint16_t>(ObjectType));
        AddWord(static_cast<uint16_t>(Amount));
        AddQuad(PricePerObject);
        AddByte(Anonymous ? 1 : 0);
        SendCommand(true);
    }
    CATCH_WRAP2(ObjectType, Amount);
}

void SendMarketCancel(uint32_t OfferTimestamp, int OfferCounter)
{
    try
    {
        TOfferKey OfferID{OfferTimestamp, OfferCounter};
        // Only a key where both parts are zero is refused; the counter is cut to a u16 when it is
        // written.
        ASSERT(!OfferID.isNull());
        BeginCommand(CMARKETCANCEL);
        AddQuad(OfferTimestamp);
        AddWord(static_cast<uint16_t>(OfferCounter));
        SendCommand(true);
    }
    CATCH_WRAP2(OfferTimestamp, OfferCounter);
}

void SendMarketAccept(uint32_t OfferTimestamp, int OfferCounter, int Amount)
{
    try
    {
        TOfferKey OfferID{OfferTimestamp, OfferCounter};
        ASSERT(!OfferID.isNull());
        ASSERT1(Amount > 0, Amount);
        BeginCommand(CMARKETACCEPT);
        AddQuad(OfferTimestamp);
        AddWord(static_cast<uint16_t>(OfferCounter));
        AddWord(static_cast<uint16_t>(Amount));
        SendCommand(true);
    }
    CATCH_WRAP2(OfferCounter, Amount);
}

// ---------------------------------------------------------------- server dialogs

void SendAnswerModalDialog(uint32_t DialogID, int ButtonID, int ChoiceID)
{
    try
    {
        BeginCommand(CANSWERMODALDIALOG);
        AddQuad(DialogID);
        // Button and choice each go out as one byte, so IDs above 255 are cut.
        AddByte(static_cast<uint8_t>(ButtonID));
        AddByte(static_cast<uint8_t>(ChoiceID));
        SendCommand(true);
    }
    CATCH_WRAP2(DialogID, ButtonID);
}
