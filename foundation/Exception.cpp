/*
 * Builds the text of a TMyException: a head of "base line: message", with "(Name = value)" for
 * each named value, then ", reason:" and either a reason string or the whole text of an inner
 * exception. Wrapped failures therefore read from the outermost call down to the innermost. The
 * location is set once, where the innermost failure arose, and is carried through every wrap.
 * ThrowAssertion and ThrowMessage start a new failure, and RethrowWrapped adds a layer to one
 * already in flight.
 */
#include "foundation/Exception.h"

#include <cstring>
#include <exception>

std::string GetFileBaseName(const char* Path)
{
    if (Path == nullptr)
        return std::string();
    const char* Last = nullptr;
    for (const char* p = Path; *p != 0; ++p)
    {
        if (*p == '/' || *p == '\\')
            Last = p;
    }
    // A trailing separator leaves the whole path: "src/a/" stays "src/a/", while "a\\b.cpp" gives
    // "b.cpp".
    if (Last != nullptr && Last[1] != 0)
        return std::string(Last + 1);
    return std::string(Path);
}

namespace
{
void AppendHead(std::string& Text, const std::string& Base, int Line, const char* Message, const char* Name1,
                int Value1, const char* Name2, int Value2)
{
    Text += Base;
    Text += ' ';
    Text += std::to_string(Line);
    Text += ": ";
    Text += Message != nullptr ? Message : "";
    if (Name1 != nullptr && Name1[0] != 0)
    {
        Text += " (";
        Text += Name1;
        Text += " = ";
        Text += std::to_string(Value1);
        Text += ')';
    }
    if (Name2 != nullptr && Name2[0] != 0)
    {
        Text += " (";
        Text += Name2;
        Text += " = ";
        Text += std::to_string(Value2);
        Text += ')';
    }
}
} // namespace

TMyException::TMyException(const char* File, int Line, const char* Message, const char* Name1, int Value1,
                           const char* Name2, int Value2, const char* Reason)
{
    std::string Base = GetFileBaseName(File);
    // Location is, for example, "Paths.cpp 42"; only this constructor sets it from its own file
    // and line.
    Location = Base + ' ' + std::to_string(Line);
    AppendHead(Text, Base, Line, Message, Name1, Value1, Name2, Value2);
    if (Reason != nullptr && Reason[0] != 0)
    {
        Text += ", reason:\n";
        Text += Reason;
    }
}

TMyException::TMyException(const char* File, int Line, const char* Message, const char* Name1, int Value1,
                           const char* Name2, int Value2, const TMyException& Inner)
    : Location(Inner.Location)
{
    // Location comes from Inner, so the report points at the first failure and not at this wrap.
    AppendHead(Text, GetFileBaseName(File), Line, Message, Name1, Value1, Name2, Value2);
    Text += ", reason:\n";
    Text += Inner.Text;
}

void ThrowAssertion(const char* File, int Line, const char* Reason, const char* Name1, int Value1,
                    const char* Name2, int Value2)
{
    throw TMyException(File, Line, "assertion failed", Name1, Value1, Name2, Value2, Reason);
}

void ThrowMessage(const char* File, int Line, const char* Message)
{
    // With empty names and an empty reason the text is only "Base Line: Message".
    throw TMyException(File, Line, Message, "", 0, "", 0, "");
}

void RethrowWrapped(const char* File, int Line, const char* Name1, int Value1, const char* Name2, int Value2)
{
    try
    {
        // Re-throws the active exception so the handlers below can sort it by type; any type not
        // caught here leaves unchanged.
        throw;
    }
    catch (PROGRAM_ERROR)
    {
        throw;
    }
    catch (const TMyException& Inner)
    {
        throw TMyException(File, Line, "exception occurred", Name1, Value1, Name2, Value2, Inner);
    }
    catch (const std::exception& Standard)
    {
        // The shorter "exception occurred" is used only when both names are non-empty.
        bool TwoNames = Name1 != nullptr && Name1[0] != 0 && Name2 != nullptr && Name2[0] != 0;
        throw TMyException(File, Line, TwoNames ? "exception occurred" : "standard exception occurred", Name1,
                           Value1, Name2, Value2, Standard.what());
    }
}
