// How the C runtime of a Windows program splits its command line into
// arguments, for the tests that check what a started program receives:
// blanks and tabs separate arguments outside double quotes, 2n backslashes
// before a quote give n and the quote opens or closes a quoted part, 2n + 1
// give n and a literal quote, other backslashes stand for themselves.
#ifndef APP_COMMAND_LINE_SPLIT_H_
#define APP_COMMAND_LINE_SPLIT_H_

#include <string>
#include <vector>

namespace app_test {

std::vector<std::string> SplitLikeCRuntime(const std::string& command_line);

}  // namespace app_test

#endif  // APP_COMMAND_LINE_SPLIT_H_
