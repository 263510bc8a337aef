// The shared tables of cases under tests/cases, read as the C++, R and Python tests read them:
// a header line, then one case a line; a field may be quoted ("19,2 %"), with "" for a quote.
// In a number column NA is missing and Inf an infinity.
#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvo::test {

using CaseRow = std::map<std::string, std::string>;

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of tests/cases/NAME, each by its header's names.
inline std::vector<CaseRow> ReadCaseTable(const std::string& name) {
  std::ifstream file(std::string(KVO_CASES_DIR) + "/" + name);
  if (!file) throw std::runtime_error("cannot read the case table " + name);
  std::string line;
  std::getline(file, line);
  const std::vector<std::string> header = SplitCsvLine(line);
  std::vector<CaseRow> rows;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitCsvLine(line);
    if (fields.size() != header.size()) throw std::runtime_error(name + ": bad line " + line);
    CaseRow& row = rows.emplace_back();
    for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = fields[i];
  }
  return rows;
}

}  // namespace kvo::test
