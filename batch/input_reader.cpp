#include "batch/input_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/csv_records.h"
#include "model/utf8.h"

namespace kvo::batch {
namespace {

constexpr std::size_t kReadBytes = std::size_t{256} << 10;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE", kUtf16BEBom = "\xFE\xFF";
constexpr std::string_view kLineEnds = "\r\n";

[[noreturn]] void Fail(const std::string& name, const char* what, int error) {
  throw InputError("cannot " + std::string(what) + " " + name + ": " + std::strerror(error));
}

}  // namespace

InputReader::InputReader(const std::string& path, std::optional<TextEncoding> encoding)
    : name_(path == "-" ? "standard input" : path), askedEncoding_(encoding) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(name_, "open", errno);
    ownsFd_ = true;
  }
  struct stat st{};
  if (::fstat(fd_, &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(name_, "read", EISDIR);
    identity_ = FileId{st.st_dev, st.st_ino};
    if (S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
  }
}

InputReader::~InputReader() {
  if (ownsFd_) ::close(fd_);
}

std::uint64_t InputReader::Consumed() const {
  if (textMade_ == rawRead_) return consumed_;
  // Converted text is longer or shorter than its input: scale, for the progress bar.
  return static_cast<std::uint64_t>(static_cast<double>(consumed_) * static_cast<double>(rawRead_) /
                                    static_cast<double>(std::max<std::uint64_t>(textMade_, 1)));
}

bool InputReader::ReadRaw(std::string& into) {
  // A regular file is read no further than its size and one byte more, to see its end: a small
  // file then costs a small buffer.
  const std::size_t want =
      size_ && rawRead_ <= *size_
          ? static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, *size_ - rawRead_ + 1))
          : kReadBytes;
  // Without zeroing the new bytes first. Debian's libstdc++ 12 gives the callback the capacity
  // rather than the size asked for, so the offset is taken from `old`.
  const std::size_t old = into.size();
  ssize_t got = 0;
  into.resize_and_overwrite(old + want, [&](char* data, std::size_t) {
    do {
      got = ::read(fd_, data + old, want);
    } while (got < 0 && errno == EINTR);
    return old + static_cast<std::size_t>(std::max<ssize_t>(got, 0));
  });
  if (got < 0) Fail(name_, "read", errno);
  rawRead_ += static_cast<std::uint64_t>(got);
  if (got == 0) eof_ = true;
  return got > 0;
}

void InputReader::Convert(std::size_t from) {
  const std::size_t used = AppendAsUtf8(raw_, encoding_, eof_, buffer_);
  raw_.erase(0, used);
  textMade_ += buffer_.size() - from;
}

bool InputReader::ReadMore() {
  if (eof_) return false;
  Compact();
  const std::size_t old = buffer_.size();
  bool got = false;
  if (encoding_ == TextEncoding::kUtf8) {
    got = ReadRaw(buffer_);  // UTF-8 goes straight into the text: no copy
    textMade_ += buffer_.size() - old;
  } else {
    got = ReadRaw(raw_);
    Convert(old);
  }
  // The byte before the new text may be a CR that waited to see whether an LF follows.
  EndLoneCrs(old > 0 ? old - 1 : 0);
  return got;
}

void InputReader::Compact() {
  if (begin_ == 0) return;
  buffer_.erase(0, begin_);
  begin_ = 0;
}

void InputReader::Start() {
  if (started_) return;
  started_ = true;
  // The raw header line and the block after it that decides the encoding, up to the limit.
  for (;;) {
    const std::size_t end = buffer_.find_first_of(kLineEnds);
    if (eof_ || buffer_.size() > kMaxRecordBytes ||
        (end != std::string::npos && end + 1 + kEncodingBlockBytes <= buffer_.size())) {
      break;
    }
    ReadRaw(buffer_);
  }
  ChooseEncoding();
  EndLoneCrs(begin_);
}

// Refuses an input that is surely no CSV text, naming what it is and how to read it.
void InputReader::RefuseNonText(std::string_view head) const {
  const std::string_view kind = NonTextKind(head);
  if (kind.empty()) return;
  const std::string file = ownsFd_ ? name_ : "FILE";
  const auto decompress = [&](const char* tool) {
    return name_ + ": the input is " + std::string(kind) +
           "-compressed; decompress it first, e.g. " + tool + " " + file +
           " | riziko-infarktu-batch ...";
  };
  if (kind == "gzip") throw InputError(decompress("zcat"));
  if (kind == "xz") throw InputError(decompress("xzcat"));
  if (kind == "zstd") throw InputError(decompress("zstdcat"));
  if (kind == "zip") {
    // A spreadsheet workbook is a zip file too, and the likelier one to be given here.
    throw InputError(name_ +
                     ": the input is a zip file, as an Excel (.xlsx) or LibreOffice (.ods) "
                     "workbook is; save the sheet as CSV, or for a zipped CSV: unzip -p " +
                     file + " | riziko-infarktu-batch ...");
  }
  if (kind == "UTF-16") {
    throw InputError(name_ +
                     ": the input looks like UTF-16 without a byte-order mark (a NUL byte in "
                     "every other position); convert it first, e.g. iconv -f UTF-16LE -t UTF-8 " +
                     file + " | riziko-infarktu-batch ...");
  }
  throw InputError(name_ + ": the input holds NUL bytes: it is binary data, not a CSV text");
}

void InputReader::ChooseEncoding() {
  const std::string_view text = buffer_;
  if (!text.starts_with(kUtf16LEBom) && !text.starts_with(kUtf16BEBom)) {
    RefuseNonText(text.substr(text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0));
  }
  std::size_t mark = 0;
  if (text.starts_with(kUtf16LEBom)) {
    encoding_ = TextEncoding::kUtf16LE;
    mark = kUtf16LEBom.size();
  } else if (text.starts_with(kUtf16BEBom)) {
    encoding_ = TextEncoding::kUtf16BE;
    mark = kUtf16BEBom.size();
  } else if (text.starts_with(kUtf8Bom)) {
    begin_ = consumed_ = kUtf8Bom.size();
  } else if (askedEncoding_) {
    encoding_ = *askedEncoding_;
  } else {
    // A Czech file may have a plain ASCII header and its first accented letters a few rows on.
    const std::size_t headerEnd = std::min(text.find_first_of(kLineEnds), kMaxRecordBytes);
    const std::size_t end = std::min(text.size(), headerEnd + 1 + kEncodingBlockBytes);
    const bool cut = end < text.size() || !eof_;
    if (!IsValidUtf8(text.substr(0, end), cut)) {
      encoding_ = TextEncoding::kWindows1250;
      encodingGuessed_ = true;
    }
  }
  if (encoding_ == TextEncoding::kUtf8) {
    textMade_ = buffer_.size();
    return;
  }
  raw_ = buffer_.substr(mark);
  buffer_.clear();
  Convert(0);
}

void InputReader::EndLoneCrs(std::size_t from) {
  // A lone CR ends a line, as R and Python read it, also amid LF or CRLF lines: CRLF stays
  // one line end, and a CR at the end of what has been read waits for the next byte.
  for (std::size_t i = buffer_.find('\r', from); i != std::string::npos;
       i = buffer_.find('\r', i + 1)) {
    if (i + 1 < buffer_.size() ? buffer_[i + 1] != '\n' : eof_) buffer_[i] = '\n';
  }
}

std::string_view InputReader::PeekFirstLine() {
  Start();
  for (;;) {
    const std::string_view rest = std::string_view(buffer_).substr(begin_);
    const std::size_t end = rest.find('\n');
    if (end != std::string_view::npos) return rest.substr(0, end);
    if (rest.size() >= kMaxRecordBytes || eof_) return rest.substr(0, kMaxRecordBytes);
    ReadMore();  // moves the buffer: look again
  }
}

std::vector<std::string> InputReader::ReadHeader() {
  const std::optional<InputRecord> header = Next();
  if (!header) throw InputError(name_ + ": empty input, no header line");
  if (header->tooLong) throw InputError(name_ + ": the header line is longer than 1 MiB");
  if (header->malformed || !SplitRecord(header->text, delimiter_, fields_, scratch_)) {
    throw InputError(name_ + ": the header line is malformed" +
                     (delimiter_ != ' ' && LooksSpaceSeparated(header->text) ? kSpaceHint : ""));
  }
  headerLines_ =
      1 + static_cast<std::size_t>(std::count(header->text.begin(), header->text.end(), '\n'));
  fieldCount_ = fields_.size();
  // The views point into the buffer, which the next read reuses.
  return {fields_.begin(), fields_.end()};
}

void InputReader::SkipFirstLine() {
  Start();
  SkipPastLineBreak();
  ++line_;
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

bool InputReader::IsWholeRecord(std::string_view record) {
  if (!SplitRecord(record, delimiter_, fields_, scratch_, false)) return false;
  return !fieldCount_ || (fields_.size() == *fieldCount_ && !EachLineLooksLikeARecord(record));
}

bool InputReader::EachLineLooksLikeARecord(std::string_view record) const {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = record.find('\n', start);
    const std::string_view line = record.substr(start, end - start);
    if (1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter_)) !=
        *fieldCount_) {
      return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

void InputReader::Counted(std::string_view text, bool lineFeed, bool spans) {
  const std::uint64_t first = line_;
  if (spans) line_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  const std::uint64_t last = line_;
  line_ += lineFeed;
  if (!fieldCount_ || (text.empty() || text == "\r")) return;
  ++records_;
  if (!spans) return;
  ++spanningCount_;
  if (spanning_.size() < kSpanningRecordsNamed) spanning_.push_back({records_, first, last});
}

std::optional<InputRecord> InputReader::Next() {
  Start();
  if (skipPending_) {
    // The rest of an overlong line, skipped only now, so that an overlong header (/dev/zero)
    // is refused without reading on.
    skipPending_ = false;
    SkipPastLineBreak();
  }
  for (;;) {
    const std::string_view rest = std::string_view(buffer_).substr(begin_);
    const std::string_view window = rest.substr(0, kMaxRecordBytes + 1);
    const std::size_t lineEnd = window.find('\n');
    if (lineEnd == std::string_view::npos) {
      if (window.size() <= kMaxRecordBytes && !eof_) {
        ReadMore();  // moves the buffer, even at the end: look again
        continue;
      }
      if (rest.empty()) return std::nullopt;
      if (window.size() > kMaxRecordBytes) {
        // Too long: the rest of the line is skipped on the next call.
        begin_ += kMaxRecordBytes;
        consumed_ += kMaxRecordBytes;
        skipPending_ = true;
        Counted("-", true, false);  // the line's feed, skipped on the next call
        return InputRecord{{}, true, false};
      }
    }
    // A line, or the last one without a line feed; it may open a quoted field that goes on.
    std::size_t length = std::min(lineEnd, rest.size());
    std::size_t taken = lineEnd == std::string_view::npos ? length : length + 1;
    bool malformed = false;
    if (lineEnd != std::string_view::npos && consumed_ >= singleLineUntil_ &&
        rest.substr(0, length).find('"') != std::string_view::npos) {
      const std::size_t end = FindRecordEnd(window, delimiter_);
      if (end != lineEnd) {
        if (end == std::string_view::npos && window.size() <= kMaxRecordBytes && !eof_) {
          ReadMore();
          continue;
        }
        if (end != std::string_view::npos && IsWholeRecord(window.substr(0, end))) {
          length = end;
          taken = end + 1;
        } else {
          // The first line alone. No record may span lines within what was scanned, so
          // that a run of broken quotes costs one scan, not one per line.
          malformed = true;
          singleLineUntil_ = consumed_ + std::min(end, window.size());
        }
      }
    }
    const std::string_view text = rest.substr(0, length);
    Counted(text, taken > length, length != std::min(lineEnd, rest.size()));
    begin_ += taken;
    consumed_ += taken;
    if (!malformed && (text.empty() || text == "\r")) continue;  // empty lines are no records
    return InputRecord{text, false, malformed};
  }
}

}  // namespace kvo::batch
