// The configuration file "Nemra.cfg": the options, the stored settings, the VIP
// list's order and the permanent white and ignore entries, kept between runs.
#pragma once

#include "foundation/Paths.h"

#include <cstdint>
#include <string>

// The most a configuration file or its backup may hold to be read. The hot
// keys and all single entries the client writes take less than 32 KiB; the
// rest is room for over 15,000 names on the white and ignore lists, far more
// than any player keeps. A larger file is not one the client wrote.
constexpr int64_t CONFIGURATION_FILE_LIMIT = 1 << 20;

// False until LoadConfiguration has run to its end; nothing is saved before,
// so a run that stopped early never overwrites the file with defaults.
extern bool ConfigurationLoaded;

void SetDefaultOptions();
// Applies the defaults and reads the file. True when it was read or does not
// exist; false when it could not be read (every option is then at its
// default). Version receives the file's version number. A file of an old
// client that names its version is copied to the backup "Nemra.cfg.bak"; where
// that fails (see ConfigurationBackupFailure), it is never saved over in this
// run. A file that the system failed to read (see ConfigurationReadFailure) is
// never saved over in this run either; one read whole and found invalid is
// damaged.
bool LoadConfiguration(int& Version);
// Why the system failed to read the file at the last load; empty when it did not.
const std::string& ConfigurationReadFailure();
// Why the options of an old client could not be kept in the backup at the
// last load; empty when they were or nothing was to be kept.
const std::string& ConfigurationBackupFailure();
// Writes the whole file anew through a temporary file, so that a failed save
// leaves the previous file as it was, in this client's turn at the file (see
// TSaveTurn). A damaged file is set aside, unread, as
// "Nemra.cfg.damaged" once its replacement is complete (see
// PutTemporaryInPlace, whose Tell names an earlier copy that goes for it);
// what another client saved at its name since is not. False when the save
// failed (nothing to save is no failure), with why in Why: also when the file
// is in place but may not be on the disk yet, when the file could not be read
// at the start, and when an old client's options in it could not be kept in
// the backup.
bool SaveConfiguration(const TTellCopy& Tell = {}, std::string* Why = nullptr);
