// The two windows that advertise the premium account: the "Get Premium"
// button at the bottom of the fixed column, and the "Premium Features"
// window at the top of the other column, which lists what the premium
// manager wants to show. A free account cannot close or drag the latter.
#pragma once

#include "sidewindows/ContentWindows.h"

#include <cstdint>
#include <vector>

struct TPremiumTriggerText;

class CPremiumButtonWindow : public CSimpleContentWindow
{
public:
    static constexpr int EVENT_GET_PREMIUM = 45;
    static constexpr int EVENT_YES = 46;
    static constexpr int EVENT_NO = 47;
    // How long the question waits for an answer, in milliseconds.
    static constexpr int QUESTION_TIMEOUT = 30000;

    CPremiumButtonWindow();

    void draw(int Surface, int x, int y) override;
    bool leftButtonDown(int x, int y, int Flags) override;
    void handleEvent(int Event) override;

    void showButton();
    void askOpenWebsite();
    void highlight();
    void unhighlight();

    bool isQuestionShown() const { return QuestionShown; }
    bool isHighlighted() const { return Highlighted; }

private:
    // Hands every child to the deferred delete: one of them may be the
    // button whose event is running.
    void clearChildren();

    int QuestionTime = 0;
    bool QuestionShown = false;
    bool Highlighted = false;
};

class CPremiumWindowBody : public CGUIContentBody
{
public:
    CPremiumWindowBody();

    void setFeatures(const std::vector<const TPremiumTriggerText*>& List);
    int getMinimumHeight() override;
    int getMaximumHeight() override;
    void setSize(int _Width, int _Height) override;

    int getContentHeight() const { return ContentHeight; }

private:
    int ContentHeight = 0;
};

class CPremiumWindow : public CContentWindow
{
public:
    CPremiumWindow();

    // Not while the account is free.
    bool isClosable() override;
    bool leftButtonDown(int x, int y, int Flags) override;
    void handleEvent(int Event) override;
    // Closing the features window also removes the premium button window.
    void closing() override;

    void updateFeatures(const std::vector<const TPremiumTriggerText*>& List);
    void highlight();
    void unhighlight();

    bool isHighlighted() const { return Highlighted; }

private:
    bool Highlighted = false;
};

// The days of premium time left as the feature texts show them: a started
// day counts, an account without end time gets the largest number.
int64_t PremiumDaysForFeatures(bool IsPremium, int64_t Until, int64_t Now);
