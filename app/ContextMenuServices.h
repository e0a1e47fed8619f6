// The context menus the control layer opens for internal messages. They sit
// above the shell; the program's wiring installs one operation per menu. Each
// builds and shows the menu at (X, Y) within MaxX x MaxY (the main window's
// size) and returns it, owned by the caller, or none.
//
// Data handed over: a parameter passed as a reference to a pointer is taken
// over by setting it to none; whatever is still set stays the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGUIComponent;
struct TConsoleMenuTarget;
struct TCoordinate;

struct TContextMenuServices
{
    // Reads the looked-at and the used object of the input state.
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY)> CreateObjectMenu;
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, uint32_t CreatureId)> CreateAttackMenu;
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, uint32_t CharacterId)> CreateBuddyMenu;
    // A line of the console, named by its buffer and identity (found again by
    // the menu whenever it needs the line).
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, const TConsoleMenuTarget& Line)>
        CreateConsoleMenu;
    // The console whose tab row was clicked.
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, CGUIComponent* Console)>
        CreateConsoleTabMenu;
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, CGUIComponent* EditField)> CreateEditMenu;
    // Position: a block made with new char[].
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, TCoordinate*& Position)> CreateAutomapMenu;
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, CGUIComponent* SkillsWindow)>
        CreateSkillsMenu;
    std::function<CGUIComponent*(int X, int Y, int MaxX, int MaxY, bool Buying)> CreateWaresMenu;

    // Calls Visit (Name, Entry) for every entry of Services (const or not),
    // in the order above.
    template <typename TSelf, typename TVisit> static void forEachEntry(TSelf& Services, TVisit&& Visit);
    void listMissing(std::vector<std::string>& Missing) const;
};

template <typename TSelf, typename TVisit>
void TContextMenuServices::forEachEntry(TSelf& Services, TVisit&& Visit)
{
    Visit("CreateObjectMenu", Services.CreateObjectMenu);
    Visit("CreateAttackMenu", Services.CreateAttackMenu);
    Visit("CreateBuddyMenu", Services.CreateBuddyMenu);
    Visit("CreateConsoleMenu", Services.CreateConsoleMenu);
    Visit("CreateConsoleTabMenu", Services.CreateConsoleTabMenu);
    Visit("CreateEditMenu", Services.CreateEditMenu);
    Visit("CreateAutomapMenu", Services.CreateAutomapMenu);
    Visit("CreateSkillsMenu", Services.CreateSkillsMenu);
    Visit("CreateWaresMenu", Services.CreateWaresMenu);
}

// The services in use; they change only through InstallContextMenuServices.
extern const TContextMenuServices& ContextMenuServices;
void InstallContextMenuServices(TContextMenuServices Services);
