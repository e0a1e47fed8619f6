// The help menu, the menu of the tutorial hints seen so far and the dialog
// that shows one hint.
#pragma once

#include "dialogs/OptionsSupport.h"

#include <vector>

class CGUIListbox;

class CHelpMenu : public CGUIComposite
{
public:
    explicit CHelpMenu(TOpenURLHook _OpenURL);

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

private:
    TOpenURLHook OpenURL;
};

class CTutorialHintMenuDialog : public CGUIComposite
{
public:
    // SelectedHint: the hint whose line is selected first, -1 for the last line.
    explicit CTutorialHintMenuDialog(int SelectedHint);

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return HintList; }
    // The hint number of each list line.
    const std::vector<int>& getLineHints() const { return LineHints; }

private:
    CGUIListbox* HintList = nullptr;
    // Lines map to their hints directly, so equal titles never mix hints up.
    std::vector<int> LineHints;
};

class CTutorialHintDialog : public CGUIComposite
{
public:
    explicit CTutorialHintDialog(int _Hint);

    void keyPress(int Key) override;
    void handleEvent(int Event) override;

private:
    int Hint = 0;
};
