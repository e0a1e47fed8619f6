// A data-file update as a login server sends it, for the tests of the
// download: the offer, its data in one block, and the control layer putting
// the checked file in place in the world's folder.
#pragma once

#include "net/Hooks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The install's data folder beside the player's folder in Folder (made
// after it), and downloads checked by the object file's loader as the
// client's wiring does; the hooks come back at the end.
class TDownloadSetting
{
public:
    explicit TDownloadSetting(const std::string& Folder);
    ~TDownloadSetting();
    TDownloadSetting(const TDownloadSetting&) = delete;
    TDownloadSetting& operator=(const TDownloadSetting&) = delete;

    std::string Program;

private:
    TNetDataFileHooks Saved;
};

// The login server offers Data for the object file, the whole file or a patch
// of Old, and sends it; what passes its check is put in place (the reload and
// the login again that follow are not played). TakeLog gives the dialog calls
// made meanwhile. True when a box told of a failure.
bool TakeDataFileDownload(const std::vector<uint8_t>& Data, bool WholeFile, const std::string& Old,
                          const std::function<std::vector<std::string>()>& TakeLog);
