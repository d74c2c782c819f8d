// The files a 'dexpac add' stores: each FILE argument, and every file below
// each DIR argument in name order, with the member name and target folder
// each gets, in the package's code page. Folders are walked through the
// tool's Env (no standard-library paths, which Windows would take in the
// ANSI code page), links to folders found on the way are refused rather
// than followed, and a name the code page cannot hold is refused.
#ifndef TOOLS_DEXPAC_SOURCES_H_
#define TOOLS_DEXPAC_SOURCES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dexpac/cli.h"
#include "dexpac/package_io.h"

namespace dexpac {

struct Source {
  std::string path;    // native text
  std::string name;    // package text
  std::string target;  // package text
  uint64_t size;
};

// Gathers the files of `inputs` (native paths), the target of each being
// `target` (package text) joined with its folders below its DIR. On failure
// returns false with a one-line reason in *error.
bool GatherSources(const Args& inputs, const std::string& target, const Names& names,
                   std::vector<Source>* sources, std::string* error);

// Every name and target is one a reader accepts, and no name comes twice
// (letter case ignored). On failure returns false with a reason in *error.
bool CheckSources(const std::vector<Source>& sources, const Names& names, std::string* error);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_SOURCES_H_
