// A modal box with one OK button for messages that end the client. Texts are
// Latin-1; without a display the message goes to standard error.
#pragma once

namespace Platform
{
void ShowMessageBox(const char* Caption, const char* Text, bool Error);
} // namespace Platform
