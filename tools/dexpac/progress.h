// A progress bar on the standard error stream for long package work, drawn
// only when that stream is a terminal, so that logs and tests see nothing.
#ifndef TOOLS_DEXPAC_PROGRESS_H_
#define TOOLS_DEXPAC_PROGRESS_H_

#include <cstdint>
#include <string>

namespace dexpac {

class Progress {
 public:
  // `label` names the work; `total` is its size in any unit (bytes here).
  Progress(const std::string& label, uint64_t total);
  // Clears the bar.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` more units are finished.
  void Advance(uint64_t done);

 private:
  void Draw();

  bool active_;
  std::string label_;
  uint64_t total_;
  uint64_t done_ = 0;
  int shown_ = -1;  // percent last drawn
};

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_PROGRESS_H_
