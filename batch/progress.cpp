#include "batch/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace kvo::batch {
namespace {

constexpr auto kFirstDrawAfter = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 20;
constexpr std::string_view kEraseLine = "\r\033[K";

void WriteStderr(std::string_view text) {
  // Progress is a courtesy: a failing terminal must not end the run.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

// Like snprintf, into a std::string.
template <typename... Args>
std::string Format(const char* pattern, Args... args) {
  char buffer[128];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, 127)));
}

std::string MinutesSeconds(double seconds) {
  const auto total = static_cast<long long>(std::llround(seconds));
  return Format("%lld:%02lld", total / 60, total % 60);
}

}  // namespace

std::string ProgressLine(std::optional<std::uint64_t> totalBytes, std::uint64_t bytes,
                         std::uint64_t rows, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0.0;
  std::string line;
  if (totalBytes && *totalBytes > 0) {
    const double fraction = std::min(1.0, static_cast<double>(bytes) / *totalBytes);
    const int filled = static_cast<int>(fraction * kBarWidth);
    line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
           Format("%3d %%  ", static_cast<int>(fraction * 100));
  }
  line += Format("%llu rows  %.0f rows/s", static_cast<unsigned long long>(rows), rate);
  if (totalBytes && bytes > 0) {
    const double fraction = std::min(1.0, static_cast<double>(bytes) / *totalBytes);
    line += "  " + MinutesSeconds(seconds * (1 - fraction) / fraction) + " left";
  }
  return line;
}

Progress::Progress(bool enabled, bool forced, std::optional<std::uint64_t> totalBytes)
    : enabled_(enabled || forced), forced_(forced), totalBytes_(totalBytes) {}

Progress::~Progress() {
  Erase();
}

void Progress::Update(std::uint64_t rows, std::uint64_t bytes) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (!forced_ && now - start_ < kFirstDrawAfter) return;
  if (shown_ && now - lastDrawn_ < kRedrawEvery) return;
  lastDrawn_ = now;
  shown_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  WriteStderr(std::string(kEraseLine) + ProgressLine(totalBytes_, bytes, rows, seconds));
}

void Progress::Erase() {
  if (!shown_) return;
  WriteStderr(kEraseLine);
  shown_ = false;
}

}  // namespace kvo::batch
