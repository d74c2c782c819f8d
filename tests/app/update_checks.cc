// What the update-run tests check a run by; see update_checks.h.
#include "app/update_checks.h"

#include <gtest/gtest.h>

#include "app/tr_tag.h"
#include "archive/dex.h"
#include "lang/catalogue.h"
#include "lang/si_lang.h"
#include "support/temp_folder.h"

namespace app_test {

// The table is a function-local static, so it is built on the first call and every later call
// reuses it.
std::string CatalogueText(std::string_view key) {
  static lang::TsiCustomLang texts(std::string(lang::kMainWindowName), lang::kMainWindowTable,
                                   nullptr);
  return texts.GetTextOrDefault(key);
}

Bytes StoredTag(platform::Env* env, const std::string& path) {
  // A missing file gives empty bytes before any container is opened on it.
  if (env->GetFileAttributes(path) == platform::kInvalidAttributes) return Bytes();
  archive::TRDex container(path, "", 0, env);
  uint32_t size = container.RecordSize(app::RECORD_TAG);
  // The buffer is never smaller than four bytes, so a reported size of 0 still gives ReadRecord
  // room; ReadRecord writes the real length back into `size`, and resize trims to it.
  Bytes record(size < 4 ? 4 : size);
  if (!container.ReadRecord(app::RECORD_TAG, record.data(), &size)) return Bytes();
  record.resize(size);
  return record;
}

std::vector<std::string> LogLines(platform::Env* env, const std::string& path) {
  std::string text = TextOf(test_support::ReadWholeFile(env, path));
  std::vector<std::string> lines;
  size_t start = 0;
  // Each pass takes the text before the next CR LF and moves `start` past the pair; "a\r\nb\r\n"
  // gives "a" and "b" and leaves `start` at 6, the text's size.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text after the last CR LF leaves `start` short of the size, which fails the test; the lines
  // before it are still returned and that text is dropped.
  EXPECT_EQ(start, text.size()) << "the log does not end with CR LF";
  return lines;
}

std::vector<std::string> ReportLines(const std::string& date_line,
                                     const std::vector<std::string>& steps) {
  const std::string frame(59, '-');
  std::vector<std::string> lines = {frame, "Halvane Administrator Install",
                                    "Version : 5.70.220.1378", date_line};
  for (const std::string& step : steps) lines.push_back(CatalogueText(step));
  lines.push_back(frame);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets CR LF too, as LogLines demands of a log.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace app_test
