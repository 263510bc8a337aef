// Where the output goes: standard output, or a file that appears complete or not at all. A file
// is written to a temporary file beside it and renamed into place by Commit(); until then, and
// after any failure or SIGINT, SIGTERM or SIGHUP, the file is untouched and the temporary file
// is removed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kvo::batch {

// A failure to create or write the output; what() is one line that names the file.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputSink {
 public:
  // `path` empty or "-" is standard output, where a closed pipe ends the process quietly by
  // SIGPIPE on a write from the constructing thread. Throws OutputError.
  explicit OutputSink(const std::string& path);
  ~OutputSink();  // removes the temporary file unless committed
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  void Write(std::string_view data);  // throws OutputError
  void Commit();                      // throws OutputError

 private:
  void Discard();

  std::string name_;
  std::string path_;
  std::string tempPath_;
  int fd_ = 1;
  bool committed_ = false;
};

}  // namespace kvo::batch
