// Reads the records of a CSV input one at a time, in blocks, never holding more than a block
// and one record. Skips a UTF-8 byte-order mark at the start and empty lines anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvo::batch {

// A failure to open or read the input; what() is one line that names the file.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What every name of one file shares: its device and inode.
struct FileId {
  std::uint64_t device, inode;
  bool operator==(const FileId&) const = default;
};

struct InputRecord {
  std::string_view text;  // without its line feed; valid until the next call
  bool tooLong;           // longer than kMaxRecordBytes: text is empty
};

class InputReader {
 public:
  // `path` "-" is standard input. Throws InputError.
  explicit InputReader(const std::string& path);
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // The name used in messages: the path, or "standard input".
  const std::string& Name() const { return name_; }
  // The input's size in bytes when it is a regular file.
  std::optional<std::uint64_t> Size() const { return size_; }
  // The file read, also when it is standard input.
  std::optional<FileId> Identity() const { return identity_; }
  // Bytes consumed so far, up to the end of the last record given.
  std::uint64_t Consumed() const { return consumed_; }

  // The first line as far as it has been read, to choose the delimiter from.
  std::string_view PeekFirstLine();
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }

  // The next non-empty record, or no value at the end of the input. Throws InputError.
  std::optional<InputRecord> Next();

 private:
  // Appends what the next read gives; false at the end. Moves the buffer even then, so views
  // into it must be taken again.
  bool ReadMore();
  void SkipPastLineBreak();
  void Compact();

  std::string name_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool eof_ = false;
  bool bomChecked_ = false;
  char delimiter_ = ',';
  std::optional<std::uint64_t> size_;
  std::optional<FileId> identity_;
  std::uint64_t consumed_ = 0;
  std::string buffer_;
  std::size_t begin_ = 0;  // start of the unread part of buffer_
};

}  // namespace kvo::batch
