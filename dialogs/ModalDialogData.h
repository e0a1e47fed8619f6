// The record of a server-designed dialog. The network's handler builds it, so
// it lives with the network; the dialogs reach it through this header.
#pragma once

#include "net/ServerDialog.h"
