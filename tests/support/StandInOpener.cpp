/*
 * Sets up a private temporary folder placed first in PATH, so that a lookup of xdg-open by name
 * finds a shell script there before any other. The constructor saves PATH and the destructor puts
 * it back and removes the folder. write() replaces the script, read() returns the text of one of
 * the folder's files, and awaitStart() polls until a run has written its process id.
 */
#include "tests/support/StandInOpener.h"

#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

TStandInOpener::TStandInOpener()
{
    char Template[] = "/tmp/nemra-opener-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        throw std::runtime_error("no folder for the stand-in opener");
    Directory = Template;
    const char* Saved = std::getenv("PATH");
    SavedPath = Saved != nullptr ? Saved : "";
    setenv("PATH", (Directory + ":" + SavedPath).c_str(), 1);
}

TStandInOpener::~TStandInOpener()
{
    setenv("PATH", SavedPath.c_str(), 1);
    for (const char* Name : {"xdg-open", "pid", "outputs", "ignored"})
        unlink((Directory + "/" + Name).c_str());
    rmdir(Directory.c_str());
}

void TStandInOpener::write(const std::string& Body)
{
    // Dropping the last run's records means awaitStart() and read() see only what the next run
    // writes.
    unlink((Directory + "/pid").c_str());
    unlink((Directory + "/outputs").c_str());
    // A new file in its place: an earlier start may still be reading the old one.
    const std::string Script = Directory + "/xdg-open.new";
    std::FILE* File = std::fopen(Script.c_str(), "w");
    if (File == nullptr)
        throw std::runtime_error("the stand-in opener cannot be written");
    const char* Folder = Directory.c_str();
    // The pid is written to pid.new and then moved into place, so a reader sees either no pid file
    // or the whole number.
    std::fprintf(File,
                 "#!/bin/sh\n"
                 "Outputs=$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\n"
                 "echo \"$Outputs\" >\"%s/outputs\"\n"
                 "echo $$ >\"%s/pid.new\" && mv \"%s/pid.new\" \"%s/pid\"\n"
                 "echo 'xdg-open: no method available for opening' >&2\n"
                 "%s\n",
                 Folder, Folder, Folder, Folder, Body.c_str());
    std::fclose(File);
    // Mode 0700 makes the script executable by its owner. The rename puts it at xdg-open in one
    // step.
    if (chmod(Script.c_str(), 0700) != 0 || rename(Script.c_str(), (Directory + "/xdg-open").c_str()) != 0)
        throw std::runtime_error("the stand-in opener cannot be put in place");
}

std::string TStandInOpener::read(const char* Name) const
{
    std::string Text;
    if (std::FILE* File = std::fopen((Directory + "/" + Name).c_str(), "r"))
    {
        char Buffer[256];
        // Lines longer than the buffer come back in pieces and are joined here. A file that cannot
        // be opened gives an empty string.
        while (std::fgets(Buffer, sizeof(Buffer), File) != nullptr)
            Text += Buffer;
        std::fclose(File);
    }
    return Text;
}

pid_t TStandInOpener::awaitStart() const
{
    // 2000 tries 10 ms apart come to about 20 s. If no pid appears, read() stays empty and atoi
    // turns that into 0.
    for (int Try = 0; Try < 2000 && read("pid").empty(); ++Try)
        Platform::SleepMilliseconds(10);
    return static_cast<pid_t>(std::atoi(read("pid").c_str()));
}
