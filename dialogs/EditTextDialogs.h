// Reading and writing the text of a book, scroll or letter, and editing a
// list of names kept by the server, one name per line.
#pragma once

#include "gui/GUI.h"
#include "world/Objects.h"

#include <cstdint>

class CGUIEditArea;

class CEditTextDialog : public CGUIComposite
{
public:
    // Heading may be null (no heading). The area holds at least the whole
    // Text, and new typing stops at MaximumLength.
    CEditTextDialog(const char* Heading, int MaximumLength, const char* Text, uint32_t ObjectNumber,
                    const TObject& Object);

    void keyPress(int Key) override;
    // 1 sends the text back; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEditArea* getTextArea() const { return TextArea; }

    // Whether the player may write on an object of this type holding Text.
    static bool isWritable(int Type, const char* Text);

private:
    uint32_t ObjectNumber = 0;
    int ServerMaximum = 0;
    TObject Object;
    CGUIEditArea* TextArea = nullptr;
};

class CEditListDialog : public CGUIComposite
{
public:
    // The most characters a list holds.
    static constexpr int MAX_LENGTH = 1999;

    // A list longer than MAX_LENGTH opens whole; new typing stops at MAX_LENGTH.
    CEditListDialog(const char* Text, int Type, uint32_t Identifier);

    void update() override;
    void keyPress(int Key) override;
    // 1 sends the list back; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEditArea* getTextArea() const { return TextArea; }

private:
    int Type = 0;
    uint32_t Identifier = 0;
    CGUIEditArea* TextArea = nullptr;
};
