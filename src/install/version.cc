// The edition test on version texts; see version.h.
#include "install/version.h"

namespace install {
namespace {

constexpr size_t kBuildCodePosition = 5;
constexpr size_t kBuildCodeDigits = 3;

}  // namespace

bool RyVerControl::BuildCodeMatches(const std::string& version, const std::string& reference,
                                    const std::string& mask) const {
  // The loop stops at the shortest of the three limits, so a mask or reference shorter than three
  // characters selects fewer digits, and an empty one matches nothing.
  for (size_t i = 0; i < kBuildCodeDigits && i < mask.size() && i < reference.size(); ++i) {
    size_t position = kBuildCodePosition + i;
    if (mask[i] != '0' && position < version.size() && version[position] == reference[i]) {
      return true;
    }
  }
  return false;
}

bool RyVerControl::IsEnterpriseEdition(const std::string& version) const {
  // Mask "X00" selects only digit 0, position 5: for kVersionText "5.70.220.1378" version[5] is
  // '2', so it is true.
  return BuildCodeMatches(version, "200", "X00");
}

}  // namespace install
