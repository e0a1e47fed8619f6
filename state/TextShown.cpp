/*
 * Holds one process-wide watcher; TellTextShown forwards each non-null text to it and drops texts
 * while none is set.
 */
#include "state/TextShown.h"

namespace
{
TTextShownObserver Observer = nullptr;
}

void SetTextShownObserver(TTextShownObserver New)
{
    Observer = New;
}

bool TextShownWatched()
{
    return Observer != nullptr;
}

void TellTextShown(TShownText Kind, const char* Channel, const char* Text)
{
    if (Observer != nullptr && Text != nullptr)
        Observer(Kind, Channel, Text);
}
