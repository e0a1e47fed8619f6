#include "MachineNeeds.h"

#include <SDL2/SDL.h>
#include <arpa/inet.h>
#include <dlfcn.h>
#include <link.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace TestNeeds
{
namespace
{
const char* const INSTALL = " (scripts/deps.sh installs it)";

// Searches every video driver built into this SDL, not only the one in use.
bool HasVideoDriver(const char* Name)
{
    for (int Index = 0; Index < SDL_GetNumVideoDrivers(); ++Index)
        if (SDL_strcmp(SDL_GetVideoDriver(Index), Name) == 0)
            return true;
    return false;
}

// Loads a library to see that it and what it needs are there. It stays
// loaded, as the leak-checked build keeps every library to the end.
bool Loads(const char* Name, std::string& Why)
{
    if (dlopen(Name, RTLD_LAZY | RTLD_LOCAL) != nullptr)
        return true;
    const char* Error = dlerror();
    // dlerror's text usually names the missing library or dependency; the requested name is the
    // fallback.
    Why = Error != nullptr ? Error : Name;
    return false;
}
} // namespace

std::string WhyNoOffscreenOpenGL(const std::string& Error)
{
    const std::string Failed = "no OpenGL off screen (" + Error + "): ";
    if (!HasVideoDriver("offscreen"))
        return Failed + "this SDL has no offscreen video driver; Debian's libsdl2-2.0-0 has it";
    std::string Why;
    if (!Loads("libEGL.so.1", Why))
        return Failed + "the EGL loader is missing (" + Why + "); the package libegl1 provides it" + INSTALL;
    // Opened here rather than through Loads because its handle is needed for dlinfo below.
    void* Mesa = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (Mesa == nullptr)
    {
        const char* Text = dlerror();
        return Failed + "Mesa's EGL is missing (" + (Text != nullptr ? Text : "libEGL_mesa.so.0") +
               "); the package libegl-mesa0 provides it" + INSTALL;
    }
    // Mesa's drivers lie in the "dri" folder beside its EGL library.
    char Directory[PATH_MAX] = {};
    // RTLD_DI_ORIGIN writes the folder Mesa's EGL was loaded from; if that fails, the current
    // folder is used instead.
    const std::string Driver =
        std::string(dlinfo(Mesa, RTLD_DI_ORIGIN, Directory) == 0 ? Directory : ".") + "/dri/swrast_dri.so";
    if (!Loads(Driver.c_str(), Why))
        return Failed + "Mesa's CPU driver is missing (" + Why +
               "); the package libgl1-mesa-dri provides it" + INSTALL;
    // Settings that send EGL or Mesa elsewhere than the CPU driver.
    for (const char* Name :
         {"__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS", "EGL_PLATFORM", "LIBGL_DRIVERS_PATH",
          "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER", "SDL_VIDEO_EGL_DRIVER", "SDL_VIDEO_GL_DRIVER"})
        if (const char* Value = std::getenv(Name))
            return Failed + "the setting " + Name + "=" + Value +
                   " steers OpenGL away from Mesa's EGL; unset it";
    // Reached only when every check passed, so the caller's Error is laid on the client itself.
    return Failed + "this machine has SDL's offscreen driver, libEGL, Mesa's EGL and its CPU driver, so the "
                    "fault is the client's";
}

std::string DataFiles()
{
    const std::string Directory = std::string(NEMRA_BINARY_DIR) + "/data/";
    // The first missing file of the three is reported with its full path; all present gives an
    // empty string.
    for (const char* Name : {"Nemra.dat", "Nemra.spr", "Nemra.pic"})
        if (!std::filesystem::exists(Directory + Name))
            return Directory + Name +
                   " is missing: the data files are not generated (build the target nemra_data)";
    return "";
}

std::string Loopback()
{
    // The probe runs once per process, on the first call; later calls return the stored answer.
    static const std::string Missing = []() -> std::string
    {
        const int Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The client socket is non-blocking so connect returns EINPROGRESS at once; its outcome is
        // read afterwards through poll and SO_ERROR.
        const int Client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Address has port 0, so bind picks a free port, which getsockname writes back into
        // Address for connect.
        socklen_t Length = sizeof(Address);
        int Error = 0;
        if (Listener < 0 || Client < 0 ||
            bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length) != 0 || listen(Listener, 1) != 0 ||
            getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
            Error = errno;
        else if (connect(Client, reinterpret_cast<sockaddr*>(&Address), Length) != 0 && errno != EINPROGRESS)
            Error = errno;
        else
        {
            pollfd Wait{Client, POLLOUT, 0};
            Length = sizeof(Error);
            // Becoming writable within 5 s means the connect finished; SO_ERROR then holds 0 on
            // success or the connect's error.
            if (poll(&Wait, 1, 5000) != 1)
                Error = ETIMEDOUT;
            else
                getsockopt(Client, SOL_SOCKET, SO_ERROR, &Error, &Length);
        }
        // Both sockets are closed on every path; a descriptor whose creation failed is negative
        // and skipped.
        for (int Descriptor : {Listener, Client})
            if (Descriptor >= 0)
                close(Descriptor);
        if (Error == 0)
            return "";
        return std::string("needs TCP on the loopback network (127.0.0.1), where a connection fails: ") +
               std::strerror(Error) +
               "; is its interface down (a network namespace of its own)? "
               "`ip link set lo up` brings it up";
    }();
    return Missing;
}

std::string Program(const char* Name, const char* Package)
{
    const char* Path = std::getenv("PATH");
    std::string Folders = Path != nullptr ? Path : "";
    // Allowing Start to equal the size lets a trailing colon give one last empty entry, read as
    // the current folder: PATH "/bin:" checks /bin and then ".".
    for (size_t Start = 0; Start <= Folders.size();)
    {
        size_t End = Folders.find(':', Start);
        if (End == std::string::npos)
            End = Folders.size();
        const std::string Folder = End > Start ? Folders.substr(Start, End - Start) : ".";
        if (access((Folder + "/" + Name).c_str(), X_OK) == 0)
            return "";
        Start = End + 1;
    }
    return std::string(Name) + " is not on the PATH: the package " + Package + " provides it" + INSTALL;
}
} // namespace TestNeeds
