#include "gui/GUIHooks.h"

#include "foundation/Exception.h"

TGUIHooks GUIHooks;

void CopyWidgetText(int Length, const char* Text)
{
    ASSERT(Text!=NULL);
    if (Length <= 0 || GUIHooks.CopyToClipboard == nullptr)
        return;
    GUIHooks.CopyToClipboard(Length, Text);
}
