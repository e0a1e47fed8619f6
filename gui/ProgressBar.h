// A horizontal bar that fills in proportion to a current value of a maximum
// (download progress, waiting queues).
#pragma once

#include "gui/GUI.h"

class CGUIProgressbar : public CGUIElement
{
public:
    CGUIProgressbar();

    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;

    // The current value is not clamped again; the fill stops at the bar's end.
    void setMaximum(int maximum);
    // Clamped into 0..Maximum.
    void setCurrent(int _Current);
    int getMaximum() const { return Maximum; }
    int getCurrent() const { return Current; }

private:
    int Maximum = 100;
    int Current = 0;
};
