// The Env of the package commands: the real system, except that its clock is
// pinned, so that the same inputs give the same package bytes on any machine
// and at any time. The container stores the clock in its header's Created
// and Modified fields; the tool pins it to SOURCE_DATE_EPOCH (decimal
// seconds since 1970) when that is set, else to 0. Member times are the
// source files' own last-write times, as the format stores them.
#ifndef TOOLS_DEXPAC_TOOL_ENV_H_
#define TOOLS_DEXPAC_TOOL_ENV_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env_wrapper.h"

namespace dexpac {

class PinnedClockEnv : public platform::EnvWrapper {
 public:
  // `base` is not owned and must outlive the object.
  PinnedClockEnv(platform::Env* base, int64_t now) : EnvWrapper(base), now_(now) {}

  // SOURCE_DATE_EPOCH when it is a whole number of seconds, else 0.
  static int64_t PinnedTime();

  int64_t Now() override { return now_; }
  std::string LocalTimeText() override;

 private:
  int64_t now_;
};

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_TOOL_ENV_H_
