// A data-file update of the world in play, swept: every file call of the
// download, its check and its move into the world's folder fails in turn. The
// data file the client loads is the old version or the new one, never torn or
// gone; no temporary file stays and nothing of a download that was not put in
// place outlives the next start; the player is told; and the next attempt,
// with the failure gone, brings the new version.
#include "foundation/Paths.h"
#include "net/Communication.h"
#include "net/ConnectionState.h"
#include "tests/app/ControlFixture.h"

#include "../foundation/FileTestHelpers.h"
#include "DataFileDownload.h"
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef NEMRA_TEST_HOOKS

namespace fs = std::filesystem;
using Platform::TCallKind;
using namespace FaultSweeps;

namespace
{
class UpdateFaultSweep : public CControlTest
{
protected:
    void SetUp() override
    {
        CControlTest::SetUp();
        User.emplace(Folder.Path);
        Setting.emplace(Folder.Path);
        Program = Setting->Program;
        Old = ReadFile(std::string(NEMRA_BINARY_DIR) + "/data/Nemra.dat");
        // The new version differs in its signature, the first four bytes.
        New = Old;
        New[0] = static_cast<char>(New[0] ^ 0x5A);
    }
    void TearDown() override
    {
        Platform::ClearCallFaults();
        AbortPatch();
        Setting.reset();
        ConnectionState = OFFLINE;
        User.reset();
        CControlTest::TearDown();
    }

    // What the login server sends: the new version whole, or the patch that
    // replaces the old signature and copies the rest.
    std::vector<uint8_t> download(bool WholeFile) const
    {
        if (WholeFile)
            return std::vector<uint8_t>(New.begin(), New.end());
        const size_t Rest = Old.size() - 4;
        return {0xC4, uint8_t(New[0]),      uint8_t(New[1]),   uint8_t(New[2]), uint8_t(New[3]),
                0x3E, uint8_t(Rest & 0xFF), uint8_t(Rest >> 8)};
    }

    // The start, then the download and its move into place as the login
    // server and the control layer drive them; true when a box told of a failure.
    bool takeUpdate(bool WholeFile)
    {
        return TakeDataFileDownload(download(WholeFile), WholeFile, Old, [this] { return takeLog(); });
    }

    // The update of a world that has a copy of the data file already, or its
    // first, beside the install's file.
    TStory story(const char* Name, bool WholeFile, bool FirstInWorld)
    {
        const std::string World = std::string(GetWorldDirectory()) + "/Nemra.dat";
        const std::string Twin = GetFileName(true, DAT_FILE);
        const std::string Install = Program + "/Nemra.dat";
        return TStory{Name,
                      {TCallKind::OPEN, TCallKind::READ, TCallKind::WRITE, TCallKind::FSYNC,
                       TCallKind::RENAME, TCallKind::UNLINK},
                      [=, this]
                      {
                          CleanUserFolder();
                          AbortPatch();
                          WriteFile(Install, Old);
                          if (!FirstInWorld)
                              WriteFile(World, Old);
                      },
                      [=, this] { return takeUpdate(WholeFile); },
                      [=, this](bool& Reached)
                      {
                          const std::string Now = fs::exists(World) ? ReadFile(World) : "<none>";
                          Reached = Now == New;
                          if (ReadFile(Install) != Old)
                              return std::string("the install's data file changed");
                          if (!Reached && Now != (FirstInWorld ? "<none>" : Old))
                              return "the world's data file is neither old nor new (" +
                                     std::to_string(Now.size()) + " bytes)";
                          if (std::string(GetFileName(false, DAT_FILE)) !=
                              (Reached || !FirstInWorld ? World : Install))
                              return "the client loads " + std::string(GetFileName(false, DAT_FILE));
                          // The next start takes nothing of a download that was not put in place.
                          RemoveLeftoverTemporaryFiles();
                          if (fs::exists(Twin))
                              return std::string("the download outlives the next start");
                          return std::string();
                      },
                      nullptr,
                      nullptr,
                      true};
    }

    TTempDirectory Folder;
    std::optional<TUserFolderIn> User;
    std::optional<TDownloadSetting> Setting;
    std::string Program, Old, New;
};

TEST_F(UpdateFaultSweep, APatchReplacesTheWorldsCopy)
{
    Sweep(story("patch over the world's copy", false, false));
}

TEST_F(UpdateFaultSweep, AWholeFileReplacesTheWorldsCopy)
{
    Sweep(story("whole file over the world's copy", true, false));
}

TEST_F(UpdateFaultSweep, AFirstPatchGoesBesideTheInstallsFile)
{
    Sweep(story("first patch of the world", false, true));
}
} // namespace

#endif
