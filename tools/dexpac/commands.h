// Entry points of the dexpac command groups. Each takes the arguments after
// its group's name and returns the process exit status.
#ifndef TOOLS_DEXPAC_COMMANDS_H_
#define TOOLS_DEXPAC_COMMANDS_H_

#include "dexpac/cli.h"

namespace dexpac {

// dexpac block compress|decompress IN OUT
int RunBlockCommand(const Args& args);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_COMMANDS_H_
