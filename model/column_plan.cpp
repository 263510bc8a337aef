#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/column_plan.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/folded_text.h"
#include "model/report_row.h"

namespace kvo {
namespace {

std::optional<InputField> InputNamed(std::string_view name) {
  const std::string key = HeaderKey(name);
  for (std::size_t i = 0; i < kInputNames.size(); ++i) {
    if (kInputNames[i] == key) return static_cast<InputField>(i);
  }
  return std::nullopt;
}

// Which names map or set each input, checked: every name known, every input given once.
Expected<ColumnPlan, PlanError> GivenInputs(
    std::span<const ColumnMapping> mappings, std::span<const std::string_view> setNames,
    std::array<std::optional<std::string_view>, kInputFieldCount>& mapped) {
  ColumnPlan plan;
  std::array<bool, kInputFieldCount> given{};
  auto claim = [&](std::string_view name,
                   std::optional<std::size_t> setEntry) -> std::optional<PlanError> {
    const bool bySet = setEntry.has_value();
    const std::optional<InputField> field = InputNamed(name);
    if (!field) return PlanError{PlanFault::kUnknownInput, std::string(name), bySet, {}, setEntry};
    const auto i = static_cast<std::size_t>(*field);
    if (given[i]) {
      return PlanError{PlanFault::kGivenTwice, std::string(name), bySet, *field, setEntry};
    }
    given[i] = true;
    return std::nullopt;
  };
  for (const ColumnMapping& mapping : mappings) {
    if (std::optional<PlanError> error = claim(mapping.input, std::nullopt))
      return Unexpected{*error};
    mapped[static_cast<std::size_t>(*InputNamed(mapping.input))] = mapping.header;
  }
  for (std::size_t s = 0; s < setNames.size(); ++s) {
    if (std::optional<PlanError> error = claim(setNames[s], s)) return Unexpected{*error};
    plan.set[static_cast<std::size_t>(*InputNamed(setNames[s]))] = s;
  }
  return plan;
}

constexpr std::size_t kHeadersShown = 12;

// The letters that look like nothing or like a space, which would make "no column 'age'; the
// header has 'age'" a riddle: a byte-order mark, a no-break space, zero-width ones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kInvisible = {{
    {"\xEF\xBB\xBF", "\\uFEFF"},
    {"\xC2\xA0", "\\u00A0"},
    {"\xE2\x80\x8B", "\\u200B"},
    {"\xE2\x80\x8C", "\\u200C"},
    {"\xE2\x80\x8D", "\\u200D"},
}};

}  // namespace

std::string ShowInvisible(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto found = std::find_if(kInvisible.begin(), kInvisible.end(), [&](const auto& pair) {
      return text.substr(i).starts_with(pair.first);
    });
    if (found == kInvisible.end()) {
      shown += text[i++];
    } else {
      shown += found->second;
      i += found->first.size();
    }
  }
  return shown;
}

std::string_view PlanFaultName(PlanFault fault) {
  switch (fault) {
    case PlanFault::kUnknownInput:
      return "unknown_input";
    case PlanFault::kGivenTwice:
      return "given_twice";
    case PlanFault::kSetBesideColumn:
      return "set_beside_column";
    case PlanFault::kNoColumn:
      return "no_column";
    case PlanFault::kColumnTwice:
      return "column_twice";
    case PlanFault::kColumnForTwo:
      return "column_for_two";
  }
  return "";
}

std::string HeadersShown(std::span<const std::string_view> headers) {
  std::string shown;
  for (std::size_t i = 0; i < headers.size() && i < kHeadersShown; ++i) {
    (shown += i == 0 ? "'" : ", '").append(ShowInvisible(headers[i])) += "'";
  }
  if (headers.size() > kHeadersShown) {
    shown += " and " + std::to_string(headers.size() - kHeadersShown) + " more";
  }
  return shown;
}

Expected<std::optional<std::size_t>, PlanError> FindColumn(
    std::span<const std::string_view> headers, std::string_view wanted) {
  const auto twice = [wanted] {
    return Unexpected{PlanError{PlanFault::kColumnTwice, std::string(wanted), false, {}, {}}};
  };
  std::optional<std::size_t> exact;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i] != wanted) continue;
    if (exact) return twice();
    exact = i;
  }
  if (exact) return exact;
  const std::string key = HeaderKey(wanted);
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (HeaderKey(headers[i]) != key) continue;
    if (found)
      return Unexpected{PlanError{PlanFault::kColumnTwice, std::string(wanted), false, {}, {}}};
    found = i;
  }
  return found;
}

Expected<ColumnPlan, PlanError> PlanColumns(std::span<const std::string_view> headers,
                                            std::span<const ColumnMapping> mappings,
                                            std::span<const std::string_view> setNames) {
  std::array<std::optional<std::string_view>, kInputFieldCount> mapped{};
  Expected<ColumnPlan, PlanError> given = GivenInputs(mappings, setNames, mapped);
  if (!given) return given;
  ColumnPlan plan = *given;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const auto field = static_cast<InputField>(i);
    const std::string_view wanted =
        plan.set[i] ? kInputNames[i] : mapped[i].value_or(kInputNames[i]);
    Expected<std::optional<std::size_t>, PlanError> column = FindColumn(headers, wanted);
    if (!column)
      return Unexpected{PlanError{PlanFault::kColumnTwice, std::string(wanted), false, field, {}}};
    if (plan.set[i]) {
      if (*column) {
        return Unexpected{
            PlanError{PlanFault::kSetBesideColumn, std::string(wanted), true, field, plan.set[i]}};
      }
      continue;
    }
    if (!*column)
      return Unexpected{PlanError{PlanFault::kNoColumn, std::string(wanted), false, field, {}}};
    plan.column[i] = *column;
    // One column read as two inputs would give, say, every HDL the total cholesterol.
    for (std::size_t first = 0; first < i; ++first) {
      if (plan.column[first] != plan.column[i]) continue;
      PlanError error{PlanFault::kColumnForTwo, std::string(headers[**column]), false, field, {}};
      error.firstField = static_cast<InputField>(first);
      return Unexpected{error};
    }
  }
  return plan;
}

}  // namespace kvo
