// Entry points of the dexpac commands. Each takes the arguments after its
// name and returns the process exit status.
#ifndef TOOLS_DEXPAC_COMMANDS_H_
#define TOOLS_DEXPAC_COMMANDS_H_

#include "dexpac/cli.h"

namespace dexpac {

// dexpac block compress|decompress IN OUT
int RunBlockCommand(const Args& args);

// Package commands; 'dexpac COMMAND --help' describes each.
int RunCreateCommand(const Args& args);
int RunAddCommand(const Args& args);
int RunDeleteCommand(const Args& args);
int RunListCommand(const Args& args);
int RunExtractCommand(const Args& args);
int RunVerifyCommand(const Args& args);
int RunInfoCommand(const Args& args);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_COMMANDS_H_
