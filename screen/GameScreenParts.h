// The two parts of the game screen that the main window builds, sizes and
// lays out but that live in modules of their own: the map frame with the game
// view and the chat console. Each module provides its Create function; the
// main window uses them only through what is declared here.
#pragma once

#include "gui/GUI.h"

class CGUIEdit;
class CTextBuffer;
class TOpenedChannel;

// The chat console as the main window and the control layer use it.
class CGameConsole : public CGUIComposite
{
public:
    // Shows or hides the input line's caret.
    virtual void setInputActive(bool Active) = 0;
    // The two standing tabs, "Server Log" and "Local Chat".
    virtual void addServerLogTab(CTextBuffer* Buffer) = 0;
    virtual void addDefaultTab(CTextBuffer* Buffer) = 0;
    // Opens (or finds) the buffer of a channel and gives it a tab.
    virtual CTextBuffer* openChannel(int ChannelID, const char* Caption, int FilterMode, int SendMode,
                                     const char* Name) = 0;
    virtual CTextBuffer* openChannelFromData(TOpenedChannel* Channel) = 0;
    // A new registered buffer becomes the tab's (taken over).
    virtual void addTab(CTextBuffer*& Buffer, const char* Caption) = 0;
    virtual void selectNPCsTab() = 0;
    virtual void selectDefaultTab() = 0;
    virtual void selectServerLogTab() = 0;
    // The text view of the current tab, or none.
    virtual CGUIComponent* getTextView() = 0;
    // The line the player types into.
    virtual CGUIEdit* getInputLine() = 0;
};

// A new map frame; the main window sizes and places it. Its height may
// differ from the height it is given (the frame keeps whole fields).
CGUIComponent* CreateMapFrame();
// A new console without tabs; the main window sizes it and adds the two
// standing tabs.
CGameConsole* CreateConsoleWindow();
