#pragma once

#include "platform/RegularExpression.h"

#include <string>

// The link filter as first written: the system's POSIX matcher over the link
// pattern, leftmost-longest, run again from the end of every link. It is the
// measure of what the client's own filter must find.
bool ReferenceFilterLinks(const Platform::TRegularExpression& Pattern, std::string& Text);
