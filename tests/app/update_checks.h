// What the update-run tests check a run by: the texts built into the main
// window, the tag record stored in a program, the log file's lines, and
// the report a run is expected to write.
#ifndef APP_UPDATE_CHECKS_H_
#define APP_UPDATE_CHECKS_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/update_payload.h"
#include "platform/env.h"

namespace app_test {

// The English text of `key` built into the main window.
std::string CatalogueText(std::string_view key);

// The tag record in the container at the end of the file `path`; empty
// when there is none, or no file.
Bytes StoredTag(platform::Env* env, const std::string& path);

// The lines of the log file `path`; a test failure when one is not ended
// by CR LF.
std::vector<std::string> LogLines(platform::Env* env, const std::string& path);

// A report: the frame, the title, the version, `date_line`, the texts of
// the keys `steps` and the frame.
std::vector<std::string> ReportLines(const std::string& date_line,
                                     const std::vector<std::string>& steps);

// Each of `lines` followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace app_test

#endif  // APP_UPDATE_CHECKS_H_
