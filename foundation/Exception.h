// The one exception class of the client, the fatal program errors, the checks
// and the catch convention that every module follows.
#pragma once

#include <cstdint>
#include <string>

enum PROGRAM_ERROR : int
{
    CANNOT_FIND_DAT_FILE = 1,
    CANNOT_FIND_SPR_FILE = 2,
    CANNOT_FIND_PIC_FILE = 3,
    CANNOT_OPEN_DAT_FILE = 4,
    CANNOT_OPEN_SPR_FILE = 5,
    CANNOT_OPEN_PIC_FILE = 6,
    CANNOT_INIT_SOCKETS = 7,
    CANNOT_INIT_DIRECTX = 8,
    COLOR_DEPTH_TOO_LOW = 9,
    CANNOT_CREATE_CLIPPER = 10,
    CANNOT_SET_COOPERATIVE_LEVEL = 11,
    CANNOT_SET_DISPLAY_MODE = 12,
    SURFACE_ERROR_13 = 13,
    SURFACE_ERROR_14 = 14,
    SURFACE_ERROR_15 = 15,
    SURFACE_ERROR_16 = 16,
    SURFACE_ERROR_17 = 17,
    SURFACE_ERROR_18 = 18,
    SURFACE_ERROR_19 = 19,
    CANNOT_FIND_APPLICATION_DIRECTORY = 20,
    CANNOT_FIND_COMMON_DIRECTORY = 21,
    CANNOT_FIND_USER_DIRECTORY = 22,
    CANNOT_CREATE_USER_FOLDER = 23,
    CANNOT_FIND_PATCHER = 24,
    CANNOT_EXECUTE_PATCHER = 25,
    CANNOT_RENAME_PATCHER = 26,
    CANNOT_RENAME_SHOWERROR = 27,
    APPLICATION_CORRUPTED = 28,
    CLIENT_ALREADY_RUNNING = 29,
    CANNOT_OPEN_X_DISPLAY = 30,
    NO_OPENGL_EXTENSION = 31,
    NO_TRUECOLOR = 32,
    CANNOT_CREATE_OPENGL_CONTEXT = 33,
    SEGMENTATION_FAULT = 34,
    BUS_ERROR = 35,
    SURFACES_LOST = 36,
    // The folder of the world in play in the user-data directory cannot be
    // used (a link, a file, no write access); the message names it.
    CANNOT_USE_WORLD_FOLDER = 37,
};

// The part of a path behind its last '/' or '\'; the whole path when there is
// no separator or nothing follows the last one.
std::string GetFileBaseName(const char* Path);

class TMyException
{
public:
    // A new failure. An empty name leaves its value out of the text.
    TMyException(const char* File, int Line, const char* Message, const char* Name1, int Value1,
                 const char* Name2, int Value2, const char* Reason);
    // A failure passed on: the inner text follows after ", reason:".
    TMyException(const char* File, int Line, const char* Message, const char* Name1, int Value1,
                 const char* Name2, int Value2, const TMyException& Inner);
    TMyException(const TMyException&) = default;
    TMyException& operator=(const TMyException&) = default;
    virtual ~TMyException() = default;

    std::string getText() const { return Text; }
    std::string getLocation() const { return Location; }

    // Allocation-free access for the crash report and for tests.
    const std::string& text() const { return Text; }

private:
    std::string Text;
    std::string Location;
};

// Throws the assertion exception. Kept out of line so the checks stay small.
[[noreturn]] void ThrowAssertion(const char* File, int Line, const char* Reason, const char* Name1 = "",
                                 int Value1 = 0, const char* Name2 = "", int Value2 = 0);

// Throws a plain message exception without values and reason.
[[noreturn]] void ThrowMessage(const char* File, int Line, const char* Message);

// The catch convention, called from a catch (...) block: a PROGRAM_ERROR and any
// foreign exception go on unchanged, a TMyException is wrapped with "exception
// occurred", a standard exception becomes "standard exception occurred" (or
// "exception occurred" when two values are named).
[[noreturn]] void RethrowWrapped(const char* File, int Line, const char* Name1 = "", int Value1 = 0,
                                 const char* Name2 = "", int Value2 = 0);

// Checks. The reason is the condition as written, so write it the way it
// should read in a crash report (for example "Position<=Size-1").
#define ASSERT(Condition)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
            ThrowAssertion(__FILE__, __LINE__, #Condition);                                                  \
    } while (0)

#define ASSERT1(Condition, A)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
            ThrowAssertion(__FILE__, __LINE__, #Condition, #A, static_cast<int>(A));                         \
    } while (0)

#define ASSERT2(Condition, A, B)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Condition)) [[unlikely]]                                                                       \
            ThrowAssertion(__FILE__, __LINE__, #Condition, #A, static_cast<int>(A), #B, static_cast<int>(B)); \
    } while (0)

// The catch branch of the convention:   try { ... } CATCH_WRAP();
#define CATCH_WRAP()                                                                                         \
    catch (...)                                                                                              \
    {                                                                                                        \
        RethrowWrapped(__FILE__, __LINE__);                                                                  \
    }
#define CATCH_WRAP1(A)                                                                                       \
    catch (...)                                                                                              \
    {                                                                                                        \
        RethrowWrapped(__FILE__, __LINE__, #A, static_cast<int>(A));                                         \
    }
#define CATCH_WRAP2(A, B)                                                                                    \
    catch (...)                                                                                              \
    {                                                                                                        \
        RethrowWrapped(__FILE__, __LINE__, #A, static_cast<int>(A), #B, static_cast<int>(B));                \
    }

// A service with one instance, made on first use and destroyed at exit.
template <typename T> class TSingleton
{
public:
    static T& getInstance()
    {
        static T Instance;
        return Instance;
    }
};
