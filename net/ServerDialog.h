// The record of a dialog that the game server designs itself: its text, its
// buttons and an optional list of choices. The server-dialog message makes it
// and hands it to the internal message queue; the dialog that shows it takes
// it over and answers with its DialogID.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TModalDialogChoice
{
    std::string Name;
    uint8_t ID = 0;
};

class TModalDialogData
{
public:
    TModalDialogData(uint32_t DialogID, const std::string& Title, const std::string& Text,
                     const std::vector<TModalDialogChoice>& Buttons,
                     const std::vector<TModalDialogChoice>& Choices, uint8_t EscapeButton,
                     uint8_t EnterButton);
    ~TModalDialogData();

    uint32_t DialogID;
    std::string Title;
    std::string Text;
    // In the order sent; the dialog shows at most four buttons.
    std::vector<TModalDialogChoice> Buttons;
    // Empty when the dialog has no list.
    std::vector<TModalDialogChoice> Choices;
    uint8_t EscapeButton;
    uint8_t EnterButton;
};

// Lets the message queue free the record of a server dialog message that is
// dropped before a dialog took it over.
void InstallServerDialogRelease();
