#include "batch/summary.h"

#include <algorithm>
#include <numeric>

#include "model/report_row.h"

namespace kvo::batch {
namespace {

std::uint64_t Total(const StatusCounts& counts) {
  return std::accumulate(counts.status.begin(), counts.status.end(), std::uint64_t{0});
}

std::string Rows(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows");
}

// What the malformed rows were, e.g. ": 9 fields against the header's 8".
std::string MalformedDetail(const StatusCounts& counts, std::size_t headerFields) {
  std::string detail;
  if (counts.malformedMost > 0) {
    detail = ": " + std::to_string(counts.malformedFewest);
    if (counts.malformedMost != counts.malformedFewest) {
      detail += " to " + std::to_string(counts.malformedMost);
    }
    detail += " fields against the header's " + std::to_string(headerFields);
    if (counts.malformedFewest == headerFields + 1 && counts.malformedMost == headerFields + 1) {
      detail +=
          ", as with a delimiter at the end of each line, or the row names of R's "
          "write.table without row.names = FALSE";
    }
  }
  if (counts.malformedUnsplit > 0) {
    detail += (detail.empty() ? ": " : "; ") + std::to_string(counts.malformedUnsplit) +
              " with a quote left open or a line over 1 MiB";
  }
  return detail;
}

}  // namespace

std::string SummaryLine(const StatusCounts& counts, std::size_t headerFields) {
  const std::uint64_t total = Total(counts);
  const std::uint64_t ok = counts.status[kStatusOk];
  std::string line =
      Rows(total) + ": " + std::to_string(ok) + " ok, " + std::to_string(total - ok) + " not ok";
  std::vector<std::size_t> failing;
  for (std::size_t i = 0; i < counts.status.size(); ++i) {
    if (counts.status[i] > 0 && i != kStatusOk) failing.push_back(i);
  }
  // Most frequent first; equal counts keep the order of the statuses.
  std::stable_sort(failing.begin(), failing.end(), [&](std::size_t a, std::size_t b) {
    return counts.status[a] > counts.status[b];
  });
  for (std::size_t i = 0; i < failing.size(); ++i) {
    line += i == 0 ? " (" : ", ";
    line += std::string(StatusName(static_cast<StatusCode>(failing[i]))) + " " +
            std::to_string(counts.status[failing[i]]);
    if (failing[i] == kStatusMalformed) line += MalformedDetail(counts, headerFields);
  }
  if (!failing.empty()) line += ")";
  return line;
}

std::vector<std::string> WarningLines(const StatusCounts& counts) {
  std::vector<std::string> lines;
  if (counts.ageOutsideFit > 0) {
    lines.push_back("warning: " + RowWarningLine(kAgeOutsideFit, counts.ageOutsideFit));
  }
  if (counts.cholLooksMmol > 0) {
    lines.push_back("warning: " + RowWarningLine(kCholLooksMmol, counts.cholLooksMmol) +
                    ": if the file gives cholesterol in mmol/l, use --chol-unit mmol");
  }
  if (counts.notUtf8 > 0) {
    lines.push_back("warning: " + Rows(counts.notUtf8) +
                    " not valid UTF-8 after a start that was: their ids were read as "
                    "windows-1250, but word codes may not match; if the file is windows-1250, "
                    "give --encoding windows-1250");
  }
  if (counts.cholLooksMgPerDl > 0) {
    lines.push_back("warning: " + RowWarningLine(kCholLooksMgPerDl, counts.cholLooksMgPerDl) +
                    ": if the file gives cholesterol in mg/dl, leave out --chol-unit mmol");
  }
  return lines;
}

bool AnyNotOk(const StatusCounts& counts) {
  return Total(counts) != counts.status[kStatusOk];
}

std::string SpanningLine(const std::vector<SpanningRecord>& named, std::uint64_t count) {
  if (count == 0) return {};
  std::string line = "notice: " + std::to_string(count) +
                     (count == 1 ? " record spans lines" : " records span lines") +
                     ", read as quoted line breaks: ";
  for (std::size_t i = 0; i < named.size(); ++i) {
    line += (i == 0 ? "record " : ", record ") + std::to_string(named[i].record) +
            (i == 0 ? " spans lines " : " lines ") + std::to_string(named[i].firstLine) + "-" +
            std::to_string(named[i].lastLine);
  }
  if (count > named.size()) line += " and " + std::to_string(count - named.size()) + " more";
  return line;
}

}  // namespace kvo::batch
