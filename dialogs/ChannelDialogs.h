// Three small dialogs that each end in one request to the game server: a bug
// report, the choice of a chat channel (or a private conversation), and the
// name to invite to or exclude from the player's own channel.
#pragma once

#include "dialogs/CharacterNameDialog.h"
#include "gui/GUI.h"

#include <cstdint>
#include <vector>

class CGUIEdit;
class CGUIEditArea;
class CGUIListbox;

class CBugreportDialog : public CGUIComposite
{
public:
    CBugreportDialog();

    void keyPress(int Key) override;
    // 1 sends a non-empty report; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEditArea* getTextArea() const { return TextArea; }

private:
    CGUIEditArea* TextArea = nullptr;
};

class CChannelDialog : public CGUIComposite
{
public:
    // The line that opens the NPCs' channel, and the player's own channel.
    static constexpr int NPC_CHANNEL = 0xFFFE;
    static constexpr int OWN_CHANNEL = 0xFFFF;
    // Each name of the server's list takes this many bytes.
    static constexpr int NAME_LENGTH = 30;

    // Names: NumberOfChannels names of NAME_LENGTH bytes each. Without
    // channels (or without ids) only the "NPCs" line is offered.
    CChannelDialog(int NumberOfChannels, const int32_t* ChannelIDs, const char* Names);

    void keyPress(int Key) override;
    // 1 opens the typed conversation or the selected channel, 301 (a double
    // click) the selected channel; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return List; }
    CGUIEdit* getNameField() const { return NameField; }
    const std::vector<int>& getChannelIDs() const { return ChannelIDs; }

private:
    void openSelectedChannel();

    CGUIListbox* List = nullptr;
    CGUIEdit* NameField = nullptr;
    // The server's ids in list order, then NPC_CHANNEL.
    std::vector<int> ChannelIDs;
};

class CChannelInvitationDialog : public CCharacterNameDialog
{
public:
    // Exclude: false invites, true excludes.
    explicit CChannelInvitationDialog(bool Exclude);

protected:
    void sendName(const char* Name) override;

private:
    bool Exclude = false;
};
