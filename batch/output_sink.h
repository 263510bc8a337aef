// Where the output goes. Standard output, and an existing FILE that is not a regular file (a
// terminal, a FIFO, a device, /dev/stdout), are written directly. Any other FILE appears complete
// or not at all: the output goes to a temporary file beside it (beside the link's target when
// FILE is a symbolic link), which Commit() flushes to disk and renames over it, keeping the
// replaced file's permission bits and, where allowed, its owner and group. Until then, and after
// any failure or a signal, FILE is untouched. The temporary file has no name until Commit() (an
// O_TMPFILE), so that not even SIGKILL can leave it behind; where the file system cannot do
// that, it is named from the start and removed after a failure or a signal that the SignalGuard
// handles.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch/input_reader.h"
#include "batch/signal_guard.h"

namespace kvo::batch {

// A failure to create or write the output; what() is one line that names the file.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputSink {
 public:
  // `path` empty or "-" is standard output. Refuses a folder, and a file (standard output too)
  // that is the `input` file, before writing anything. Throws OutputError.
  OutputSink(const std::string& path, std::optional<FileId> input, SignalGuard& guard);
  ~OutputSink();  // removes the temporary file unless committed
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  void Write(std::string_view data);  // throws OutputError
  void Commit();                      // throws OutputError

 private:
  void OpenDirect(const std::string& path);
  void OpenTemporary(const std::string& target);
  bool OpenUnnamed(mode_t mode);
  void OpenNamed(mode_t mode);
  int NameUnnamed();
  [[noreturn]] void FailToCreate(int error);
  void CommitTemporary();
  void StartFlush();
  void Discard() noexcept;

  SignalGuard& guard_;
  std::string name_;
  int fd_ = 1;
  bool ownsFd_ = false;
  // For a temporary file: its folder, its name there and the name it is renamed to.
  int folderFd_ = -1;
  std::string tempName_;
  bool unnamed_ = false;   // an O_TMPFILE, named only at the end
  bool replaces_ = false;  // FILE exists
  std::string finalName_;
  static constexpr std::uint64_t kFlushStep = std::uint64_t{8} << 20;
  std::uint64_t written_ = 0;
  std::uint64_t flushStarted_ = 0;  // bytes handed to the disk so far
  bool committed_ = false;
};

}  // namespace kvo::batch
