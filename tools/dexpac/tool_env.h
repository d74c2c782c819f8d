// The Env of the package commands: the system in native text (any file
// name the system holds, see platform/native_text.h), except that its clock
// is pinned, so that the same inputs give the same package bytes on any
// machine and at any time. The container stores the clock in its header's
// Created and Modified fields; the tool pins it to SOURCE_DATE_EPOCH
// (decimal seconds since 1970) when that is set, else to 0. Member times are
// the source files' own last-write times, as the format stores them.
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

  // The pinned time: SOURCE_DATE_EPOCH, or 0 when it is unset or empty.
  // False, with a one-line reason in *error, when it is set to anything but
  // a whole number of seconds from 0 to 4294967295.
  static bool PinnedTime(int64_t* seconds, std::string* error);

  int64_t Now() override { return now_; }
  std::string LocalTimeText() override;

 private:
  int64_t now_;
};

// The Env every package command uses; PinnedTime must have succeeded.
platform::Env* ToolEnv();

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_TOOL_ENV_H_
