// Parsing of the package commands' options.
#include "dexpac/options.h"

namespace dexpac {

// Looks the name up once; an option given as a bare flag lives in flags, not values, so asking for
// it here gives `fallback`.
std::string Options::Value(const std::string& name, const std::string& fallback) const {
  auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

bool ParseOptions(const Args& args, const std::set<std::string>& with_value,
                  const std::set<std::string>& without_value, Options* options,
                  std::string* error) {
  bool only_positional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and anything not starting with '-' are positional, and so is every argument after
    // "--".
    if (only_positional || arg.size() < 2 || arg[0] != '-') {
      options->positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_positional = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    size_t equals = arg.find('=');
    // Only a long option splits at '=': "--kind=5" gives name "--kind" and value "5", while "-k=5"
    // stays whole as the name.
    bool inline_value = arg.compare(0, 2, "--") == 0 && equals != std::string::npos;
    if (inline_value) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (with_value.count(name)) {
      if (!inline_value) {
        if (i + 1 == args.size()) {
          *error = "option " + name + " needs a value";
          return false;
        }
        // The next argument is taken as the value even when it starts with '-', so "--password -x"
        // sets the password "-x".
        value = args[++i];
      }
      if (options->values.count(name)) {
        *error = "option " + name + " given twice";
        return false;
      }
      options->values[name] = value;
    } else if (without_value.count(name) && !inline_value) {
      options->flags.insert(name);
    } else {
      *error = "unknown option '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace dexpac
