// Where each of the eight inputs comes from in data with named columns: the column of its own
// name, the column that the caller maps it to, or one value that the caller sets for every row.
// The batch tool's --column and --set, R's and Python's `columns` and `set` are all decided
// here; each front end words the faults in its own terms.
// Example: headers RANDID, Věk, SEX, ... with tc mapped to "TOTCHOL" and lvh set: age is the
// column " Věk " (names match by HeaderKey), tc the column TOTCHOL, lvh the set value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/expected.h"
#include "model/report_values.h"

namespace kvo {

// An input taken from a column of another name: "tc" from "TOTCHOL".
struct ColumnMapping {
  std::string_view input;
  std::string_view header;
};

enum class PlanFault : std::uint8_t {
  kUnknownInput,     // a mapped or set name that names no input
  kGivenTwice,       // an input mapped or set twice, or both mapped and set
  kSetBesideColumn,  // an input set while the data has a column of its name
  kNoColumn,         // no column matches the header wanted
  kColumnTwice,      // two columns match the header wanted
  kColumnForTwo,     // one column would feed two inputs: tc=TOTCHOL beside hdl=TOTCHOL
};

// The faults' names, as R and Python pass them to their wording: "unknown_input", ...
std::string_view PlanFaultName(PlanFault fault);

struct PlanError {
  PlanFault fault;
  std::string name;    // the name as the caller wrote it, or the header wanted
  bool bySet = false;  // UnknownInput, GivenTwice: the name is one of the set names
  InputField field{};  // the input, for every fault but UnknownInput
  // The set name that the fault is about (its index among the set names): the unknown or
  // repeated one, or the one beside a column of its name.
  std::optional<std::size_t> setEntry;
  // ColumnForTwo: the input that the column feeds first; `field` is the second, `name` the
  // column's header.
  InputField firstField{};
};

struct ColumnPlan {
  // For each input in the order of InputField: the index of its column, or of its set name.
  std::array<std::optional<std::size_t>, kInputFieldCount> column;
  std::array<std::optional<std::size_t>, kInputFieldCount> set;
};

// The plan for `headers`. Faults are found in this order: the mappings, then the set names,
// each name unknown or given twice; then each input in the order of InputField.
Expected<ColumnPlan, PlanError> PlanColumns(std::span<const std::string_view> headers,
                                            std::span<const ColumnMapping> mappings,
                                            std::span<const std::string_view> setNames);

// `text` with the letters that show as nothing or as a space written as escapes: a byte-order
// mark as \uFEFF, a no-break space as \u00A0. Example: "age\u00A0" for "age" and a no-break space.
std::string ShowInvisible(std::string_view text);

// The headers for a message about a column that they lack: the first 12 quoted, then how many
// more, invisible letters shown (ShowInvisible). Example: "'RANDID', 'SEX', 'AGE'"; 14 headers
// end in "..., 'X12' and 2 more".
std::string HeadersShown(std::span<const std::string_view> headers);

// The one column of `headers` that matches `wanted` by HeaderKey, or none; two are the fault
// ColumnTwice (its field is meaningless here). A header that is exactly `wanted` wins over
// those that match only by HeaderKey: --id ID takes "ID" beside "id".
Expected<std::optional<std::size_t>, PlanError> FindColumn(
    std::span<const std::string_view> headers, std::string_view wanted);

}  // namespace kvo
