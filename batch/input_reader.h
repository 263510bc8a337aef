// Reads the records of a CSV input one at a time, in blocks, never holding more than a block
// and one record. Skips a byte-order mark at the start and empty lines anywhere.
//
// Every line gives at least one record, whatever the damage: a record that would span lines
// (a quoted line break) is taken whole only when it is well-formed, its quote closed within
// kMaxRecordBytes and its field count the header's, and when its lines do not each look like a
// record of their own (each with the header's count of fields, quotes read as ordinary
// characters: then the quote is a stray one, such as a note's "refuses statins); otherwise its
// first line alone is a malformed record and reading goes on at the next line. The records
// taken across lines are counted and the first few named (SpanningRecords).
//
// Text is UTF-8 from here on: UTF-16 with a byte-order mark, and windows-1250 (asked for, or
// when the header line and the 64 KiB after it are not UTF-8), are converted as they are read. A
// lone CR ends a line wherever it stands outside a quoted field, as older Mac spreadsheets and
// mixed files have it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/text_encoding.h"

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

// The encoding is guessed from the header line and this much of the input after it.
inline constexpr std::size_t kEncodingBlockBytes = std::size_t{64} << 10;

// A record read across lines, its quoted line breaks taken as part of a field.
struct SpanningRecord {
  std::uint64_t record;     // the record's number, 1 for the first after the header
  std::uint64_t firstLine;  // the file's own line numbers, the header's line being 1
  std::uint64_t lastLine;
};
// How many spanning records the reader keeps to name; the rest it counts.
inline constexpr std::size_t kSpanningRecordsNamed = 10;

struct InputRecord {
  std::string_view text;  // without its line feed; valid until the next call
  bool tooLong;           // longer than kMaxRecordBytes: text is empty
  bool malformed;         // the first line of a record that spans lines but cannot be whole
};

class InputReader {
 public:
  // `path` "-" is standard input. `encoding` overrides the guess from the header line (a
  // byte-order mark still decides). Throws InputError.
  explicit InputReader(const std::string& path, std::optional<TextEncoding> encoding = {});
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // The name used in messages: the path, or "standard input".
  const std::string& Name() const { return name_; }
  // The input's size in bytes when it is a regular file.
  std::optional<std::uint64_t> Size() const { return size_; }
  // Input bytes consumed so far, about up to the end of the last record given.
  std::uint64_t Consumed() const;

  // The encoding read, once PeekFirstLine() has run; guessed: windows-1250 because the header
  // line or the block after it is not UTF-8.
  TextEncoding Encoding() const { return encoding_; }
  bool EncodingGuessed() const { return encodingGuessed_; }
  // The file read, also when it is standard input.
  std::optional<FileId> Identity() const { return identity_; }

  // The first line as far as it has been read, to choose the delimiter from.
  std::string_view PeekFirstLine();
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }
  // Passes over the first line, counting it: Excel's "sep=;" line, which is no header.
  void SkipFirstLine();

  // Reads and splits the header record; from then on a record that spans lines must have as
  // many fields. Throws InputError for none, a malformed one or one over kMaxRecordBytes.
  std::vector<std::string> ReadHeader();
  // How many lines the header record spans (1 without a quoted line break).
  std::size_t HeaderLines() const { return headerLines_; }

  // The next non-empty record, or no value at the end of the input. Throws InputError.
  std::optional<InputRecord> Next();

  // The first kSpanningRecordsNamed records after the header that span lines, and how many
  // there were in all.
  const std::vector<SpanningRecord>& SpanningRecords() const { return spanning_; }
  std::uint64_t SpanningCount() const { return spanningCount_; }

 private:
  void Start();
  // Appends what the next read gives, converted to UTF-8; false at the end. Moves the buffer
  // even then, so views into it must be taken again.
  bool ReadMore();
  bool ReadRaw(std::string& into);
  void ChooseEncoding();
  void RefuseNonText(std::string_view head) const;
  void EndLoneCrs(std::size_t from);
  void Convert(std::size_t from);
  void SkipPastLineBreak();
  void Compact();
  InputRecord Take(std::size_t length, std::size_t taken, bool malformed);
  bool IsWholeRecord(std::string_view record);
  bool EachLineLooksLikeARecord(std::string_view record) const;
  void Counted(std::string_view text, bool lineFeed, bool spans);

  std::string name_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool eof_ = false;
  bool started_ = false;
  std::optional<TextEncoding> askedEncoding_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool encodingGuessed_ = false;
  bool skipPending_ = false;
  char delimiter_ = ',';
  std::optional<std::size_t> fieldCount_;
  std::size_t headerLines_ = 1;
  std::optional<std::uint64_t> size_;
  std::uint64_t rawRead_ = 0;          // input bytes read
  std::uint64_t textMade_ = 0;         // UTF-8 bytes that they gave
  std::uint64_t consumed_ = 0;         // UTF-8 bytes consumed: the offset of begin_ in the text
  std::uint64_t singleLineUntil_ = 0;  // no record before this offset may span lines
  std::string buffer_;                 // UTF-8 text
  std::string raw_;                    // input not yet converted, when the input is not UTF-8
  std::size_t begin_ = 0;              // start of the unread part of buffer_
  std::vector<std::string_view> fields_;
  std::string scratch_;
  std::optional<FileId> identity_;
  std::uint64_t line_ = 1;     // the file's line on which the next record starts
  std::uint64_t records_ = 0;  // records given after the header
  std::vector<SpanningRecord> spanning_;
  std::uint64_t spanningCount_ = 0;
};

}  // namespace kvo::batch
