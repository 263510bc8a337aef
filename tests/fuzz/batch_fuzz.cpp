// Fuzzes the batch tool's CSV reading and row pipeline: the input, after one byte of options,
// is a CSV file that goes through InputReader and RunPipeline with 1, 2 and 3 threads. Checks
// one output row per record, numbered 1..N, ten finite numbers on every ok row and none on
// the others, counts that match the statuses written, and the same output at every thread
// count.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/columns.h"
#include "batch/csv_records.h"
#include "batch/input_reader.h"
#include "batch/pipeline.h"

namespace {

using namespace kvo::batch;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The options byte: bits 0-1 the delimiter (detected, ',', ';', tab); then a fixed valid header
// put before the body, --window-rules, --texts, --chol-unit mmol, the body repeated past the
// pipeline's chunk limits, and --id age.
struct Case {
  std::optional<char> delimiter;
  bool windowRules, texts, mmol, id;
  std::string text;
};

std::string FixedHeader(char delimiter) {
  std::string header = "age";
  for (const char* name : {"sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"}) {
    (header += delimiter) += name;
  }
  return header + '\n';
}

Case Decode(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t options = size > 0 ? data[0] : 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  constexpr std::optional<char> kDelimiters[] = {std::nullopt, ',', ';', '\t'};
  Case c{kDelimiters[options & 3], (options & 8) != 0,   (options & 16) != 0,
         (options & 32) != 0,      (options & 128) != 0, ""};
  if (options & 4) c.text = FixedHeader(c.delimiter.value_or(','));
  c.text += body;
  // Past 4096 records or 256 KiB, so that records meet chunk boundaries; well under 1 MiB.
  constexpr std::size_t kRepeatedBytes = 260 << 10, kRepeatedLines = 4100;
  if ((options & 64) && body.find('\n') != std::string_view::npos) {
    for (std::size_t lines = 0; lines < kRepeatedLines && c.text.size() < kRepeatedBytes;) {
      c.text += body;
      lines += static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    }
  }
  return c;
}

// The text as a file that InputReader opens by name, as the tool opens its INPUT.
std::string InputPath(std::string_view text) {
  static const int fd = memfd_create("batch_fuzz", MFD_CLOEXEC);
  Check(fd >= 0 && ftruncate(fd, 0) == 0, "a memory file");
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = pwrite(fd, text.data() + done, text.size() - done, done);
    Check(written > 0, "writing the memory file");
    done += static_cast<std::size_t>(written);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// The data records after the header, counted by the rules on their own: a UTF-8 byte-order mark
// is skipped; a record ends at a line feed outside a quoted field, or at the end; a quote opens
// a quoted field only at a field's start, after blanks; empty lines and a lone CR are none.
std::size_t CountDataRecords(std::string_view text, char delimiter) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  enum { FieldStart, Plain, Quoted, QuoteInQuoted } state = FieldStart;
  std::size_t records = 0, start = 0;
  const auto endRecord = [&](std::size_t end) {
    const std::string_view record = text.substr(start, end - start);
    records += !record.empty() && record != "\r";
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' && state != Quoted) {
      endRecord(i);
      start = i + 1;
      state = FieldStart;
    } else if (state == Quoted) {
      if (c == '"') state = QuoteInQuoted;
    } else if (c == delimiter) {
      state = FieldStart;
    } else if (state == FieldStart) {
      state = c == '"' ? Quoted : c == ' ' || c == '\t' ? FieldStart : Plain;
    } else {
      state = state == QuoteInQuoted && c == '"' ? Quoted : Plain;
    }
  }
  endRecord(text.size());
  return records > 0 ? records - 1 : 0;
}

struct Result {
  char delimiter;
  std::string out;
  StatusCounts counts;
};

// What the tool writes for this input, or nothing when the header cannot serve.
std::optional<Result> RunTool(const std::string& path, const Case& c, unsigned threads) {
  InputReader input(path);
  const char delimiter = c.delimiter.value_or(DetectDelimiter(input.PeekFirstLine()));
  input.SetDelimiter(delimiter);
  const std::optional<InputRecord> header = input.Next();
  std::vector<std::string_view> fields;
  std::string scratch;
  if (!header || header->tooLong || !SplitRecord(header->text, delimiter, fields, scratch)) {
    return std::nullopt;
  }
  const std::vector<std::string> owned(fields.begin(), fields.end());
  RowRules rules;
  rules.cells.row.windowRules = c.windowRules;
  rules.cells.row.cholUnit = c.mmol ? kvo::CholUnit::MmolPerL : kvo::CholUnit::MgPerDl;
  rules.cells.decimalComma = delimiter == ';';
  rules.format = {delimiter, delimiter == ';', c.texts};
  ColumnOptions options;
  if (c.id) options.id = "age";
  try {
    rules.layout =
        MapColumns({owned.begin(), owned.end()}, options, rules.cells, input.Name(), delimiter);
  } catch (const UsageError&) {
    return std::nullopt;
  }
  Result result{delimiter, OutputHeader(rules.layout, rules.format), {}};
  result.counts = RunPipeline(
      input, rules, threads, [&](std::string_view rows) { result.out += rows; }, nullptr);
  return result;
}

bool IsFiniteNumber(std::string_view cell, bool decimalComma) {
  std::string text(cell);
  if (decimalComma) std::replace(text.begin(), text.end(), ',', '.');
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

void CheckRow(const std::vector<std::string_view>& row, std::size_t statusAt, bool decimalComma,
              std::vector<std::uint64_t>& seen) {
  const std::optional<kvo::StatusCode> status = kvo::StatusNamed(row[statusAt]);
  Check(status.has_value(), "a known status");
  ++seen[*status];
  const bool ok = status == kvo::kStatusOk;
  for (std::size_t i = statusAt + 1; i < row.size(); ++i) {
    if (!ok) Check(row[i].empty(), "a row not ok has empty cells");
  }
  for (std::size_t i = statusAt + 1; ok && i <= statusAt + 10; ++i) {
    Check(IsFiniteNumber(row[i], decimalComma), "an ok row has ten finite numbers");
  }
}

void CheckOutput(const Result& result, const Case& c, std::size_t records) {
  const std::size_t statusAt = c.id ? 2 : 1;
  const bool decimalComma = result.delimiter == ';';
  std::string_view rest = result.out;
  std::vector<std::string_view> fields;
  std::string scratch;
  std::size_t columns = 0;
  std::uint64_t row = 0;
  std::vector<std::uint64_t> seen(kvo::kStatusCount);
  while (!rest.empty()) {
    const std::size_t end = FindRecordEnd(rest, result.delimiter);
    Check(end != std::string_view::npos, "every output row ends with a line feed");
    Check(SplitRecord(rest.substr(0, end), result.delimiter, fields, scratch), "rows split");
    rest.remove_prefix(end + 1);
    if (row++ == 0) {
      columns = fields.size();
      Check(columns == statusAt + 1 + 10 + (c.texts ? 13 : 0), "the header's columns");
      continue;
    }
    Check(fields.size() == columns, "every row has the header's columns");
    Check(fields[0] == std::to_string(row - 1), "rows numbered 1..N without gaps");
    CheckRow(fields, statusAt, decimalComma, seen);
  }
  Check(row == records + 1, "one output row per record");
  Check(std::equal(seen.begin(), seen.end(), result.counts.status.begin()),
        "counts match the rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = Decode(data, size);
  const std::string path = InputPath(c.text);
  const std::optional<Result> one = RunTool(path, c, 1);
  if (!one) return 0;
  CheckOutput(*one, c, CountDataRecords(c.text, one->delimiter));
  for (const unsigned threads : {2u, 3u}) {
    const std::optional<Result> more = RunTool(path, c, threads);
    Check(more && more->out == one->out && more->counts.status == one->counts.status,
          "the same output at every thread count");
  }
  return 0;
}
