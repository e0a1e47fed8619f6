// The menus on the automap, the skills window and the NPC wares list, and
// the context-menu services made from all nine menus.
#include "sidewindows/ContextMenus.h"

#include "app/ScreenServices.h"
#include "foundation/Exception.h"
#include "foundation/HotKeys.h"
#include "foundation/MessageQueue.h"
#include "foundation/Options.h"
#include "foundation/TextUtils.h"
#include "gui/EditField.h"
#include "sidewindows/ContextMenuParts.h"
#include "world/Player.h"

#include <cstring>
#include <new>

namespace
{
// The skill ids 10505 to 10511 form a run of seven, and the buy and sell sorts each use a run of
// three from their first id. The handlers turn an id into an index by subtracting the first id of
// its run, so each run must stay unbroken.
enum : int
{
    EVENT_SET_MARK = 10400,
    EVENT_EDIT_MARK = 10401,
    EVENT_DELETE_MARK = 10403,

    EVENT_RESET_EXPERIENCE = 10500,
    EVENT_EXPERIENCE = 10501,
    EVENT_LEVEL = 10502,
    EVENT_STAMINA = 10503,
    EVENT_MAGIC_LEVEL = 10504,
    EVENT_FIRST_SKILL = 10505,
    EVENT_LAST_SKILL = 10511,
    EVENT_SHOW_ALL = 10512,
    EVENT_HIDE_ALL = 10513,
    EVENT_OFFLINE_TRAINING = 10514,

    EVENT_BUY_SORT_FIRST = 10600,
    EVENT_BUY_WITH_BACKPACKS = 10603,
    EVENT_IGNORE_CAPACITY = 10604,
    EVENT_SELL_SORT_FIRST = 10605,
    EVENT_SELL_EQUIPPED = 10608,
};

// The line switches of the skills window besides the seven skills, in menu order.
struct TSkillsLine
{
    // Each line pairs an event with the bool option it flips. The Hide label is used while the
    // option is true and the Show label while it is false.
    int Event;
    bool* Option;
    const char* Hide;
    const char* Show;
};
// This order is the menu order. Both handlers walk this table, so a line added here gets its
// entry, its toggle, and a place in Show all and Hide all.
const TSkillsLine SKILLS_LINES[] = {
    {EVENT_EXPERIENCE, &ExperienceBar, "Hide Experience", "Show Experience"},
    {EVENT_LEVEL, &LevelBar, "Hide Level", "Show Level"},
    {EVENT_STAMINA, &StaminaBar, "Hide Stamina", "Show Stamina"},
    {EVENT_OFFLINE_TRAINING, &OfflineTrainingBar, "Hide Offline Training", "Show Offline Training"},
    {EVENT_MAGIC_LEVEL, &MagLevelBar, "Hide Magic Level", "Show Magic Level"},
};
// Equals 10511 - 10505 + 1, which is 7.
constexpr int SKILL_COUNT = EVENT_LAST_SKILL - EVENT_FIRST_SKILL + 1;

// A copy in a block made with new char[], as the message queue frees it;
// none without memory.
template <typename T> intptr_t PlainCopy(const T& Value)
{
    // The value is copied byte for byte, so T must be trivially copyable. The returned integer is
    // the block's address, or 0 when no block was made.
    char* Block = new (std::nothrow) char[sizeof(T)];
    if (Block != nullptr)
        std::memcpy(Block, static_cast<const void*>(&Value), sizeof(T));
    return reinterpret_cast<intptr_t>(Block);
}

// The array index is the sort order number returned by GetNPCTradeSortOrder and stored in
// SortOrderBuy or SortOrderSell. Labels and order numbers must stay aligned.
const char* const BUY_SORTS[] = {"Sort by name", "Sort by price", "Sort by weight"};
const char* const SELL_SORTS[] = {"Sort by name", "Sort by price", "Sort by amount"};
} // namespace

CAutomapContextMenu::CAutomapContextMenu(TAutomapMenuData*& _Data, int x, int y, int MaxX, int MaxY)
{
    try
    {
        ASSERT(_Data!=NULL);
        // The caller's block is copied into Data and its mark text is NUL-terminated. The block is
        // then freed with delete[] as a char array and the caller's pointer is set to null. So the
        // block must come from new char[], and the caller must not touch it afterwards.
        std::memcpy(static_cast<void*>(&Data), _Data, sizeof(Data));
        Data.Mark.Text[sizeof(Data.Mark.Text) - 1] = 0;
        delete[] reinterpret_cast<char*>(_Data);
        _Data = nullptr;
        // hasMark decides between the Edit and Delete pair and the single Set entry.
        if (hasMark())
        {
            addEntry(nullptr, EVENT_EDIT_MARK, "Edit Mark");
            addEntry(nullptr, EVENT_DELETE_MARK, "Delete Mark");
        }
        else
            addEntry(nullptr, EVENT_SET_MARK, "Set Mark");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP2(x, y);
}

void CAutomapContextMenu::handleEvent(int Event)
{
    try
    {
        switch (Event)
        {
        case EVENT_SET_MARK:
            // Each post gets its own PlainCopy, so the queue receives blocks separate from this
            // menu's Data.
            MessageQueue.postMessage(MESSAGE_NEW_AUTOMAP_MARK, PlainCopy(Data.Coordinate), 0);
            break;
        case EVENT_EDIT_MARK:
            MessageQueue.postMessage(MESSAGE_EDIT_AUTOMAP_MARK, PlainCopy(Data.Coordinate), PlainCopy(Data.Mark));
            break;
        case EVENT_DELETE_MARK:
            // The delete uses the mark's own x and y with the clicked coordinate's z.
            DeleteAutomapMark(TCoordinate{Data.Mark.x, Data.Mark.y, Data.Coordinate.z});
            break;
        default:
            ThrowUnknownEvent(Event);
        }
    }
    CATCH_WRAP1(Event);
}

CSkillsContextMenu::CSkillsContextMenu(int x, int y, int MaxX, int MaxY)
{
    try
    {
        addEntry(nullptr, EVENT_RESET_EXPERIENCE, "Reset Experience Counter");
        for (const TSkillsLine& Line : SKILLS_LINES)
            addEntry(nullptr, Line.Event, *Line.Option ? Line.Hide : Line.Show);
        char Text[50];
        // Skill indices run from 0 to 6. Each entry's id is EVENT_FIRST_SKILL plus the index; for
        // example, index 2 gives 10507.
        for (int Skill = 0; Skill < SKILL_COUNT; ++Skill)
        {
            FormatText(Text, sizeof(Text), GetSkillBar(Skill) ? "Hide %s" : "Show %s", GetSkillName(Skill));
            addEntry(nullptr, EVENT_FIRST_SKILL + Skill, Text);
        }
        addSeparator();
        addEntry(nullptr, EVENT_SHOW_ALL, "Show all Skill Bars");
        addEntry(nullptr, EVENT_HIDE_ALL, "Hide all Skill Bars");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP2(x, y);
}

void CSkillsContextMenu::handleEvent(int Event)
{
    try
    {
        if (Event == EVENT_RESET_EXPERIENCE)
            ResetExperienceHistory();
        else if (Event == EVENT_SHOW_ALL || Event == EVENT_HIDE_ALL)
        {
            // Show all and Hide all set every table option and all seven skill bars to the same
            // value.
            const bool Shown = Event == EVENT_SHOW_ALL;
            for (const TSkillsLine& Line : SKILLS_LINES)
                *Line.Option = Shown;
            for (int Skill = 0; Skill < SKILL_COUNT; ++Skill)
                SetSkillBar(Skill, Shown);
        }
        else if (Event >= EVENT_FIRST_SKILL && Event <= EVENT_LAST_SKILL)
            SetSkillBar(Event - EVENT_FIRST_SKILL, !GetSkillBar(Event - EVENT_FIRST_SKILL));
        else
        {
            // The table is searched for the id. An id matching no line throws as unknown.
            bool Known = false;
            for (const TSkillsLine& Line : SKILLS_LINES)
            {
                if (Line.Event == Event)
                {
                    *Line.Option = !*Line.Option;
                    Known = true;
                }
            }
            if (!Known)
                ThrowUnknownEvent(Event);
        }
        // A skills window still open shows the change at once.
        if (ScreenServices.FindSkillsWindow)
        {
            if (CGUIComponent* Window = ScreenServices.FindSkillsWindow())
                Window->update();
        }
    }
    CATCH_WRAP1(Event);
}

CWaresListContextMenu::CWaresListContextMenu(bool Buying, int x, int y, int MaxX, int MaxY)
{
    try
    {
        const int Order = GetNPCTradeSortOrder(Buying);
        const int First = Buying ? EVENT_BUY_SORT_FIRST : EVENT_SELL_SORT_FIRST;
        const char* const* Sorts = Buying ? BUY_SORTS : SELL_SORTS;
        // The entry for the current order is left out. For example, buying with order 1 lists only
        // "Sort by name" and "Sort by weight".
        for (int Sort = 0; Sort < 3; ++Sort)
        {
            if (Sort != Order)
                addEntry(nullptr, First + Sort, Sorts[Sort]);
        }
        addSeparator();
        if (Buying)
        {
            addEntry(nullptr, EVENT_BUY_WITH_BACKPACKS, BuyWithBackpacks ? "Buy no backpacks" : "Buy with backpacks");
            addEntry(nullptr, EVENT_IGNORE_CAPACITY, IgnoreCapacity ? "Consider capacity" : "Ignore capacity");
        }
        else
            addEntry(nullptr, EVENT_SELL_EQUIPPED, SellEquipped ? "Ignore equipped" : "Sell equipped");
        show(x, y, MaxX, MaxY);
    }
    CATCH_WRAP();
}

void CWaresListContextMenu::handleEvent(int Event)
{
    try
    {
        // A sort event changes only the order of the list it belongs to, storing the offset within
        // its run of three.
        if (Event >= EVENT_BUY_SORT_FIRST && Event < EVENT_BUY_SORT_FIRST + 3)
            SortOrderBuy = Event - EVENT_BUY_SORT_FIRST;
        else if (Event >= EVENT_SELL_SORT_FIRST && Event < EVENT_SELL_SORT_FIRST + 3)
            SortOrderSell = Event - EVENT_SELL_SORT_FIRST;
        else if (Event == EVENT_BUY_WITH_BACKPACKS)
            BuyWithBackpacks = !BuyWithBackpacks;
        else if (Event == EVENT_IGNORE_CAPACITY)
            IgnoreCapacity = !IgnoreCapacity;
        else if (Event == EVENT_SELL_EQUIPPED)
            SellEquipped = !SellEquipped;
        else
            ThrowUnknownEvent(Event);
        // Every handled event posts the update. An unknown id throws before reaching this line.
        MessageQueue.postMessage(MESSAGE_NPC_TRADE_UPDATE, 0, 0);
    }
    CATCH_WRAP1(Event);
}

TContextMenuServices SideWindowContextMenuServices()
{
    TContextMenuServices Services;
    // Each factory returns a new menu, which builds its entries and shows itself in its
    // constructor.
    Services.CreateObjectMenu = [](int X, int Y, int MaxX, int MaxY) -> CGUIComponent*
    { return new CObjectContextMenu(X, Y, MaxX, MaxY); };
    Services.CreateAttackMenu = [](int X, int Y, int MaxX, int MaxY, uint32_t CreatureID) -> CGUIComponent*
    { return new CAttackContextMenu(CreatureID, X, Y, MaxX, MaxY); };
    Services.CreateBuddyMenu = [](int X, int Y, int MaxX, int MaxY, uint32_t CharacterID) -> CGUIComponent*
    { return new CBuddylistContextMenu(CharacterID, X, Y, MaxX, MaxY); };
    Services.CreateConsoleMenu = [](int X, int Y, int MaxX, int MaxY,
                                    const TConsoleMenuTarget& Target) -> CGUIComponent*
    { return new CConsoleContextMenu(Target, X, Y, MaxX, MaxY); };
    Services.CreateConsoleTabMenu = [](int X, int Y, int MaxX, int MaxY, CGUIComponent* Console) -> CGUIComponent*
    { return new CConsoleTabContextMenu(Console, X, Y, MaxX, MaxY); };
    Services.CreateEditMenu = [](int X, int Y, int MaxX, int MaxY, CGUIComponent* Field) -> CGUIComponent*
    {
        // Only a CGUIEdit gets an edit menu; any other component yields nullptr.
        auto* Edit = dynamic_cast<CGUIEdit*>(Field);
        return Edit != nullptr ? new CEditContextMenu(Edit, X, Y, MaxX, MaxY) : nullptr;
    };
    Services.CreateAutomapMenu = [](int X, int Y, int MaxX, int MaxY, TCoordinate*& Position) -> CGUIComponent*
    {
        // The block is a whole TAutomapMenuData that starts with the coordinate.
        auto* Data = reinterpret_cast<TAutomapMenuData*>(Position);
        // The constructor frees the block and clears Data through the reference. After a normal
        // construction, Position therefore comes back null to the caller.
        auto* Menu = new CAutomapContextMenu(Data, X, Y, MaxX, MaxY);
        Position = reinterpret_cast<TCoordinate*>(Data);
        return Menu;
    };
    Services.CreateSkillsMenu = [](int X, int Y, int MaxX, int MaxY, CGUIComponent*) -> CGUIComponent*
    { return new CSkillsContextMenu(X, Y, MaxX, MaxY); };
    Services.CreateWaresMenu = [](int X, int Y, int MaxX, int MaxY, bool Buying) -> CGUIComponent*
    { return new CWaresListContextMenu(Buying, X, Y, MaxX, MaxY); };
    return Services;
}
