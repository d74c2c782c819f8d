// Resolution of C-style escapes in stored texts, as GetTextOrDefault returns
// them: a translator can write "\n" for a line break or "\x41" for a byte
// without the dictionary having to hold control bytes.
#ifndef LANG_ESCAPES_H_
#define LANG_ESCAPES_H_

#include <string>
#include <string_view>

namespace lang {

// Returns `text` with these escapes replaced by the byte they stand for:
// \n \r \t \a \b \f \v \\ \" \' \?, a backslash with one to three octal digits
// (the digits are taken while the value stays within a byte, so "\400" is
// "\40" followed by "0"), and \x with one or two hexadecimal digits of either
// case. Any other backslash pair, a backslash at the very end and \x without
// a hexadecimal digit after it are kept as they stand.
//
// With `double_byte` set the text is in code page 932: a two-byte character
// is copied whole, so a second byte 0x5C is not taken for a backslash.
std::string ResolveEscapes(std::string_view text, bool double_byte);

}  // namespace lang

#endif  // LANG_ESCAPES_H_
