// vxedit -q: reads the tool output, looks its names up, opens the chosen
// location (or lists them all) and keeps the position for --next. Windows
// only.
#pragma once

#include "VXEditSend.h"

// Carries out -q as Options say; the exit code. EUsageError when the output
// cannot be read or --dir is not a folder.
int RunListing(const TVXEditOptions& Options, TVXEditClient& Client);
