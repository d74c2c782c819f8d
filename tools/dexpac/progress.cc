// The progress bar: redrawn in place with a carriage return, at most once per
// percent.
#include "dexpac/progress.h"

#include <cstdio>

#include "platform/native_text.h"

namespace dexpac {
namespace {

// The bar is this many characters wide; the clearing width in the destructor depends on it.
constexpr int kWidth = 30;

}  // namespace

Progress::Progress(const std::string& label, uint64_t total)
    : active_(platform::StandardErrorIsTerminal()), label_(label), total_(total) {
  Draw();
}

Progress::~Progress() {
  // Overwrites the last drawn line with spaces, then returns the cursor to the line start. The
  // line is the label plus 38 characters (" [", 30 bar cells, "] " and "100%"), so the 10 extra
  // cover it.
  if (active_) std::fprintf(stderr, "\r%*s\r", static_cast<int>(label_.size()) + kWidth + 10, "");
}

void Progress::Advance(uint64_t done) {
  done_ += done;
  Draw();
}

void Progress::Draw() {
  if (!active_) return;
  // An empty job counts as done. For example, 50 of 200 units gives 25.
  int percent = total_ == 0 ? 100 : static_cast<int>(done_ * 100 / total_);
  if (percent > 100) percent = 100;
  // shown_ starts at -1, so the first Draw always prints; after that a redraw happens only when
  // the whole percent changes.
  if (percent == shown_) return;
  shown_ = percent;
  // For example, 50% fills 15 of the 30 cells.
  int filled = percent * kWidth / 100;
  std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
               std::string(kWidth - filled, ' ').c_str(), percent);
  std::fflush(stderr);
}

}  // namespace dexpac
