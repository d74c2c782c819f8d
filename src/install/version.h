// The program's version text and the edition test on it.
//
// The version text has four fields, "major.minor.build-code.build"; the
// build code is three digits at positions 5 to 7, and its first digit names
// the edition ("2" is the enterprise edition).
#ifndef INSTALL_VERSION_H_
#define INSTALL_VERSION_H_

#include <string>

namespace install {

// The version of this program: shown in the wizard, written to the update
// log and to the registry.
constexpr char kVersionText[] = "5.70.220.1378";

// Answers edition questions about a version text. Holds no data.
class RyVerControl {
 public:
  // True when, for some i in 0..2 with `mask[i]` not '0', the build-code
  // digit i of `version` (position 5 + i) equals `reference[i]`. `reference`
  // and `mask` are 3-character texts; a version text too short to hold a
  // selected digit does not match it.
  bool BuildCodeMatches(const std::string& version, const std::string& reference,
                        const std::string& mask) const;
  // True when the version text names the enterprise edition.
  bool IsEnterpriseEdition(const std::string& version) const;
};

}  // namespace install

#endif  // INSTALL_VERSION_H_
