// The one-line progress bar on standard error: the percentage read when the input's size is
// known, rows done, rows per second and the time left. It appears only after half a second
// (at once when forced), is redrawn at most ten times a second and erased at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kvo::batch {

// The bar's text, e.g. "[#####.....]  50 %  500000 rows  1000000 rows/s  0:01 left".
std::string ProgressLine(std::optional<std::uint64_t> totalBytes, std::uint64_t bytes,
                         std::uint64_t rows, double seconds);

class Progress {
 public:
  Progress(bool enabled, bool forced, std::optional<std::uint64_t> totalBytes);
  ~Progress();  // erases the bar
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(std::uint64_t rows, std::uint64_t bytes);
  void Erase();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool forced_;
  bool shown_ = false;
  std::optional<std::uint64_t> totalBytes_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_{};
};

}  // namespace kvo::batch
