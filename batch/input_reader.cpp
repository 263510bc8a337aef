#include "batch/input_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/csv_records.h"

namespace kvo::batch {
namespace {

constexpr std::size_t kReadBytes = std::size_t{256} << 10;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const std::string& name, const char* what, int error) {
  throw InputError("cannot " + std::string(what) + " " + name + ": " + std::strerror(error));
}

}  // namespace

InputReader::InputReader(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(name_, "open", errno);
    ownsFd_ = true;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(name_, "read", EISDIR);
    identity_ = FileId{st.st_dev, st.st_ino};
    if (S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
  }
}

InputReader::~InputReader() {
  if (ownsFd_) ::close(fd_);
}

bool InputReader::ReadMore() {
  if (eof_) return false;
  Compact();
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kReadBytes);
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data() + old, kReadBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(name_, "read", errno);
  buffer_.resize(old + static_cast<std::size_t>(got));
  if (got == 0) eof_ = true;
  if (!bomChecked_ && (buffer_.size() >= kBom.size() || eof_)) {
    bomChecked_ = true;
    if (std::string_view(buffer_).starts_with(kBom)) {
      begin_ += kBom.size();
      consumed_ += kBom.size();
    }
  }
  return got > 0;
}

void InputReader::Compact() {
  if (begin_ == 0) return;
  buffer_.erase(0, begin_);
  begin_ = 0;
}

std::string_view InputReader::PeekFirstLine() {
  for (;;) {
    const std::string_view rest = std::string_view(buffer_).substr(begin_);
    const std::size_t end = rest.find('\n');
    if (end != std::string_view::npos) return rest.substr(0, end);
    if (rest.size() >= kMaxRecordBytes || eof_) return rest.substr(0, kMaxRecordBytes);
    ReadMore();  // moves the buffer: look again
  }
}

void InputReader::SkipPastLineBreak() {
  for (;;) {
    const std::size_t end = buffer_.find('\n', begin_);
    if (end != std::string::npos) {
      consumed_ += end + 1 - begin_;
      begin_ = end + 1;
      return;
    }
    consumed_ += buffer_.size() - begin_;
    begin_ = buffer_.size();
    if (!ReadMore()) return;
  }
}

std::optional<InputRecord> InputReader::Next() {
  for (;;) {
    const std::string_view rest = std::string_view(buffer_).substr(begin_);
    const std::string_view window = rest.substr(0, kMaxRecordBytes + 1);
    const std::size_t end = FindRecordEnd(window, delimiter_);
    const bool complete = end != std::string_view::npos;
    if (!complete && window.size() <= kMaxRecordBytes && !eof_) {
      ReadMore();  // moves the buffer, even at the end: look again
      continue;
    }
    if (!complete && rest.empty()) return std::nullopt;
    if (!complete && window.size() > kMaxRecordBytes) {
      // Too long: resume after the first line break from the limit on.
      begin_ += kMaxRecordBytes;
      consumed_ += kMaxRecordBytes;
      SkipPastLineBreak();
      return InputRecord{{}, true};
    }
    // A complete record, or the last one without a line break.
    const std::size_t length = complete ? end : rest.size();
    const std::string_view text = rest.substr(0, length);
    const std::size_t taken = complete ? end + 1 : length;
    begin_ += taken;
    consumed_ += taken;
    if (text.empty() || text == "\r") continue;  // empty lines are no records
    return InputRecord{text, false};
  }
}

}  // namespace kvo::batch
