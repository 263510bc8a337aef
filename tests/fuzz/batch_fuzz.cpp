// Fuzzes the batch tool's CSV reading and row pipeline: the input, after one byte of options,
// is a CSV file that goes through InputReader and the rows' report on one thread. Checks rows
// numbered 1..N, ten finite numbers on every ok row and none on the others, counts that match
// the statuses written; that a file without quotes gives one row for every non-empty line
// after the header, and that no row takes more than a line. On one input in 256 (by its hash)
// also that RunPipeline with 1, 2 and 3 threads writes the same: threads are slow to start, and
// on every input they would cost a hundred times more.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
// pipeline's chunk limits (where threads are compared), and --id age.
struct Case {
  std::optional<char> delimiter;
  bool windowRules, texts, mmol, id, repeat;
  std::string text;
  std::string_view body;  // the input after the options byte
};

// The fixed header ends as the body's lines do: with CR when the body has CR but no LF.
std::string FixedHeader(char delimiter, std::string_view body) {
  std::string header = "age";
  for (const char* name : {"sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"}) {
    (header += delimiter) += name;
  }
  const bool crLines =
      body.find('\r') != std::string_view::npos && body.find('\n') == std::string_view::npos;
  return header + (crLines ? '\r' : '\n');
}

Case Decode(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t options = size > 0 ? data[0] : 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  constexpr std::optional<char> kDelimiters[] = {std::nullopt, ',', ';', '\t'};
  Case c{kDelimiters[options & 3],
         (options & 8) != 0,
         (options & 16) != 0,
         (options & 32) != 0,
         (options & 128) != 0,
         (options & 64) != 0,
         "",
         body};
  if (options & 4) c.text = FixedHeader(c.delimiter.value_or(','), body);
  c.text += body;
  return c;
}

// The text with its body repeated past 4096 records or 256 KiB, so that records meet the
// pipeline's chunk boundaries; well under 1 MiB.
std::string Repeated(const Case& c) {
  constexpr std::size_t kRepeatedBytes = 260 << 10, kRepeatedLines = 4100;
  const auto lineEnds = static_cast<std::size_t>(std::count_if(
      c.body.begin(), c.body.end(), [](char ch) { return ch == '\n' || ch == '\r'; }));
  std::string text = c.text;
  if (lineEnds == 0) return text;
  for (std::size_t lines = 0; lines < kRepeatedLines && text.size() < kRepeatedBytes;) {
    text += c.body;
    lines += lineEnds;
  }
  return text;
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

// The non-empty lines of `text`, counted on their own: lines end at LF (a CR before it
// dropped) when every CR comes before an LF, and at CR when there is no LF at all; other mixes
// and UTF-16, whose lines are not bytes, are not judged.
std::optional<std::size_t> NonEmptyLines(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return std::nullopt;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool everyCrBeforeLf = true;
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
    everyCrBeforeLf = everyCrBeforeLf && i + 1 < text.size() && text[i + 1] == '\n';
  }
  const bool hasLf = text.find('\n') != std::string_view::npos;
  if (!everyCrBeforeLf && hasLf) return std::nullopt;
  const char end = hasLf || everyCrBeforeLf ? '\n' : '\r';
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = text.substr(start, stop - start);
    if (end == '\n' && line.ends_with('\r')) line.remove_suffix(1);
    lines += !line.empty();
    start = stop + 1;
  }
  return lines;
}

struct Result {
  char delimiter;
  std::string out;
  StatusCounts counts;
};

// What the tool writes for this input, or nothing when the header cannot serve: on the
// calling thread (`threads` 0), or through RunPipeline.
std::optional<Result> RunTool(const std::string& path, const Case& c, unsigned threads) {
  InputReader input(path);
  RowRules rules;
  char delimiter = ',';
  ColumnOptions options;
  if (c.id) options.id = "age";
  try {
    // Binary and compressed inputs are refused as the first line is looked at.
    delimiter = c.delimiter.value_or(DetectDelimiter(input.PeekFirstLine()));
    input.SetDelimiter(delimiter);
    rules.cells.row.windowRules = c.windowRules;
    rules.cells.row.cholUnit = c.mmol ? kvo::CholUnit::kMmolPerL : kvo::CholUnit::kMgPerDl;
    rules.cells.decimalComma = delimiter == ';';
    rules.format = {delimiter, delimiter == ';', c.texts};
    const std::vector<std::string> header = input.ReadHeader();
    rules.layout =
        MapColumns({header.begin(), header.end()}, options, rules.cells, input.Name(), delimiter);
  } catch (const InputError&) {
    return std::nullopt;
  } catch (const UsageError&) {
    return std::nullopt;
  }
  Result result{delimiter, OutputHeader(rules.layout, rules.format), {}};
  if (threads == 0) {
    result.counts = ReportInput(input, rules, result.out);
  } else {
    result.counts = RunPipeline(
        input, rules, threads, [&](std::string_view rows) { result.out += rows; }, nullptr);
  }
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

// Checks every row and gives their number.
std::uint64_t CheckOutput(const Result& result, const Case& c) {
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
  Check(std::equal(seen.begin(), seen.end(), result.counts.status.begin()),
        "counts match the rows");
  return row > 0 ? row - 1 : 0;
}

// Checks the rows of `text` made on one thread, and with `threads` that RunPipeline writes the
// same with 1, 2 and 3 threads.
void CheckText(const Case& c, const std::string& text, bool threads) {
  const std::string path = InputPath(text);
  const std::optional<Result> one = RunTool(path, c, 0);
  if (!one) return;
  const std::uint64_t rows = CheckOutput(*one, c);
  // Every row takes at least one non-empty line, the header one more; without quotes exactly one.
  if (const std::optional<std::size_t> lines = NonEmptyLines(text)) {
    Check(*lines > 0 && rows <= *lines - 1, "no more rows than lines after the header");
    if (text.find('"') == std::string::npos) {
      Check(rows == *lines - 1, "without quotes, one row for every non-empty line");
    }
  }
  for (const unsigned count : {1u, 2u, 3u}) {
    if (!threads) break;
    const std::optional<Result> more = RunTool(path, c, count);
    Check(more && more->out == one->out && more->counts.status == one->counts.status,
          "the same output on every thread count");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = Decode(data, size);
  const std::size_t hash = std::hash<std::string_view>{}(c.text);
  if (hash % 256 != 0) {
    CheckText(c, c.text, false);
  } else {
    // The repeated text costs as much as a thousand small inputs: one sample in eight.
    CheckText(c, c.repeat && hash / 256 % 8 == 0 ? Repeated(c) : c.text, true);
  }
  return 0;
}
