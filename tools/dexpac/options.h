// Command-line options of the dexpac package commands: "--name VALUE" and
// "--name=VALUE" options, bare flags, and the positional arguments, in the
// order given. "--" ends the options.
#ifndef TOOLS_DEXPAC_OPTIONS_H_
#define TOOLS_DEXPAC_OPTIONS_H_

#include <map>
#include <set>
#include <string>

#include "dexpac/cli.h"

namespace dexpac {

struct Options {
  std::map<std::string, std::string> values;  // options that take a value
  std::set<std::string> flags;                // options without one
  Args positional;

  bool Has(const std::string& name) const { return values.count(name) || flags.count(name); }
  // The value of `name`, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
};

// Parses `args` for a command that accepts the options in `with_value` and
// `without_value`. On a wrong command line returns false with a one-line
// reason in *error.
bool ParseOptions(const Args& args, const std::set<std::string>& with_value,
                  const std::set<std::string>& without_value, Options* options, std::string* error);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_OPTIONS_H_
