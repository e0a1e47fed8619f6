// The small boxes: a question with a yes and a no answer, the warning before
// the program ends in the game, and the waiting text that closes itself when
// something happens. Each is a text in the dialog text style; the factories
// put them into a frame and wire its buttons to the same targets.
#pragma once

#include "gui/TextRectangles.h"

#include <memory>

class CObjectTimer;

class CYesNoDialog : public CGUITextRectangle
{
public:
    // Either target may be NO_TARGET.
    CYesNoDialog(const TTextStyle& Style, const char* Text, CGUIComponent* YesComponent, int YesEvent,
                 CGUIComponent* NoComponent, int NoEvent);

    // Enter, "y" and "Y" answer yes; Escape, "n" and "N" no.
    void keyPress(int Key) override;

    TGUIEvent YesTarget;
    TGUIEvent NoTarget;
};

class CExitDialog : public CGUITextRectangle
{
public:
    CExitDialog(const TTextStyle& Style, CGUIComponent* LogoutComponent, int LogoutEvent,
                CGUIComponent* ExitComponent, int ExitEvent);

    // Enter and "l" log out and close; "e" ends the program; Escape and "c" close.
    void keyPress(int Key) override;

    TGUIEvent LogoutTarget;
    TGUIEvent ExitTarget;
};

class CWaitDialog : public CGUITextRectangle
{
public:
    // CloseOnMessage: close on the first frame drawn while an internal message
    // is queued. ClearQueueOnAbort: an abort empties the internal queue.
    CWaitDialog(const char* Text, bool _CloseOnMessage, bool _ClearQueueOnAbort);
    ~CWaitDialog() override;

    void draw(int Surface, int x, int y) override;
    // 31 closes once the timer has run out, 29 aborts, any other event closes.
    void handleEvent(int Event) override;
    // Replaces any running timer.
    void setTimer(int Tenths, CGUIComponent* Target, int Event);

    CObjectTimer* getTimer() const { return Timer.get(); }

private:
    std::unique_ptr<CObjectTimer> Timer;
    bool CloseOnMessage;
    bool ClearQueueOnAbort;
};
