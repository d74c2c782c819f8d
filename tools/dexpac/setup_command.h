// dexpac setup: a setup program made from a stub program and a folder of
// payload files, in one step (setup_command.cc).
#ifndef TOOLS_DEXPAC_SETUP_COMMAND_H_
#define TOOLS_DEXPAC_SETUP_COMMAND_H_

#include "dexpac/cli.h"

namespace dexpac {

// dexpac setup STUB PAYLOAD_DIR OUT [--compress] [--key-text TEXT]
int RunSetupCommand(const Args& args);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_SETUP_COMMAND_H_
