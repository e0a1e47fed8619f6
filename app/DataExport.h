// The export of the VIP list and the automap into one file for the migration
// tool.
#pragma once

void ExportData();
