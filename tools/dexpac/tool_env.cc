// The pinned clock of the package commands.
#include "dexpac/tool_env.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace dexpac {

int64_t PinnedClockEnv::PinnedTime() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return 0;
  char* end = nullptr;
  long long seconds = std::strtoll(text, &end, 10);
  if (*end != '\0' || seconds < 0 || seconds > 0xFFFFFFFFLL) return 0;
  return seconds;
}

// ctime's layout of the pinned time, in universal time so that it does not
// depend on the machine's time zone.
std::string PinnedClockEnv::LocalTimeText() {
  std::time_t seconds = static_cast<std::time_t>(now_);
  const std::tm* parts = std::gmtime(&seconds);
  if (!parts) return "";
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char text[40];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays + 3 * parts->tm_wday,
                kMonths + 3 * parts->tm_mon, parts->tm_mday, parts->tm_hour, parts->tm_min,
                parts->tm_sec, 1900 + parts->tm_year);
  return text;
}

}  // namespace dexpac
