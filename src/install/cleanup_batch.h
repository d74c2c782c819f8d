// The clean-up batch: a batch file in the temporary folder that deletes
// files still in use once they are released, then removes the folders
// that are left empty, and last deletes itself. It runs hidden in the
// system's command interpreter, detached from the program that wrote it.
//
// Each file is retried until it is gone, with a pause of about a second
// between tries (a ping of the local host, since the systems this program
// supports have no other sleep command), and is never deleted again once
// gone. Every path is quoted and every "%" doubled, and the text is written
// in the console code page the interpreter reads. The format is in
// docs/install.md.
#ifndef INSTALL_CLEANUP_BATCH_H_
#define INSTALL_CLEANUP_BATCH_H_

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"

namespace install {

// The text of a batch (ANSI code page, CR LF line ends) that deletes
// `files`, then removes `folders` (each only when empty, in order), then
// deletes `batch_path`. `pause_program` is the ping program's path.
std::string CleanupBatchText(const std::vector<std::string>& files,
                             const std::vector<std::string>& folders,
                             const std::string& pause_program, const std::string& batch_path);

// Writes the batch for `files` and `folders` into the temporary folder as
// "~del.bat", or, when a batch of that name is there already (it may still
// be running), as "~del2.bat" ... "~del9.bat", and starts it there. False, leaving no batch behind,
// when it cannot be written (a path with a character the console code page lacks, say) or started.
bool StartCleanupBatch(platform::Env* env, platform::Processes* processes,
                       const std::vector<std::string>& files,
                       const std::vector<std::string>& folders);

}  // namespace install

#endif  // INSTALL_CLEANUP_BATCH_H_
