// What the error box says about a program error: a message and a hint.
#pragma once

// Both texts stay valid until the next call of the same function.
const char* GetProgramErrorMessage(int Code);
const char* GetProgramErrorHint(int Code);
