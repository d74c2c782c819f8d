// The pinned clock of the package commands.
#include "dexpac/tool_env.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/native_text.h"

namespace dexpac {

bool PinnedClockEnv::PinnedTime(int64_t* seconds, std::string* error) {
  *seconds = 0;
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return true;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // strtoll must consume the whole text, and the first character must be a digit, which rejects a
  // sign or leading space such as "-1", "+5" or " 5". A value too large for long long is clamped
  // by strtoll and then fails the upper bound.
  if (*end != '\0' || *text < '0' || *text > '9' || value < 0 || value > 0xFFFFFFFFLL) {
    *error = "SOURCE_DATE_EPOCH '" + std::string(text) +
             "' is not a whole number of seconds from 0 to 4294967295";
    return false;
  }
  *seconds = value;
  return true;
}

// ctime's layout of the pinned time, in universal time so that it does not
// depend on the machine's time zone.
std::string PinnedClockEnv::LocalTimeText() {
  std::time_t seconds = static_cast<std::time_t>(now_);
  const std::tm* parts = std::gmtime(&seconds);
  // A time gmtime cannot break down gives an empty text.
  if (!parts) return "";
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char text[40];
  // For 0 this gives "Thu Jan  1 00:00:00 1970\n".
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays + 3 * parts->tm_wday,
                kMonths + 3 * parts->tm_mon, parts->tm_mday, parts->tm_hour, parts->tm_min,
                parts->tm_sec, 1900 + parts->tm_year);
  return text;
}

platform::Env* ToolEnv() {
  // Built once, on the first call, and never deleted. The error text is ignored here, so a refused
  // SOURCE_DATE_EPOCH pins the clock to 0.
  static PinnedClockEnv* env = [] {
    int64_t now = 0;
    std::string ignored;
    PinnedClockEnv::PinnedTime(&now, &ignored);
    return new PinnedClockEnv(platform::NativeTextEnv(), now);
  }();
  return env;
}

}  // namespace dexpac
