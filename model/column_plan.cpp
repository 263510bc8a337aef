#include "model/column_plan.h"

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

}  // namespace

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
  }
  return "";
}

std::string HeadersShown(std::span<const std::string_view> headers) {
  std::string shown;
  for (std::size_t i = 0; i < headers.size() && i < kHeadersShown; ++i) {
    (shown += i == 0 ? "'" : ", '").append(headers[i]) += "'";
  }
  if (headers.size() > kHeadersShown) {
    shown += " and " + std::to_string(headers.size() - kHeadersShown) + " more";
  }
  return shown;
}

Expected<std::optional<std::size_t>, PlanError> FindColumn(
    std::span<const std::string_view> headers, std::string_view wanted) {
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
    plan.column[i] = **column;
  }
  return plan;
}

}  // namespace kvo
