#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/form_report.h"

#include <cmath>

#include "model/number_text.h"

namespace kvo {
namespace {

std::string_view TrimSpaces(std::string_view text) {
  constexpr std::string_view kSpaces = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

bool IsCoded(InputField field) {
  return field == InputField::kGender || field == InputField::kSmoking ||
         field == InputField::kDM || field == InputField::kLVH;
}

bool IsCholesterol(InputField field) {
  return field == InputField::kChol || field == InputField::kHDL;
}

// Why a row that is not ok has no report, in the form's terms.
FormError FaultOf(const RowReport& row, CholUnit unit) {
  const StatusKind kind = KindOf(row.status);
  if (kind != StatusKind::kOutOfRange && kind != StatusKind::kBelowOne) {
    return {FormFault::kNoResult, InputField::kAge};
  }
  const auto field = static_cast<InputField>((row.status - 3u) % kInputFieldCount);
  if (kind == StatusKind::kBelowOne) return {FormFault::kBelowOne, field};
  // 999 mmol/l leaves the equation's range only because it is meant as mg/dl.
  if (unit == CholUnit::kMmolPerL && IsCholesterol(field)) {
    return {FormFault::kCholLooksMgPerDl, InputField::kChol};
  }
  return {IsCoded(field) ? FormFault::kNotACode : FormFault::kOutOfRange, field};
}

std::vector<WhatIf> WhatIfs(const RiskInputs& in, const InputRules& rules) {
  std::vector<WhatIf> rows;
  auto add = [&](WhatIfChange change, RiskInputs changed) {
    const RowReport row = ReportInputs(changed, rules);
    if (row.status == kStatusOk) rows.push_back({change, row.values.prob[3]});
  };
  if (in.smoking == 1) {
    RiskInputs changed = in;
    changed.smoking = 0;
    add(WhatIfChange::kNonSmoker, changed);
  }
  if (in.sbp > kWhatIfSbp) {
    RiskInputs changed = in;
    changed.sbp = kWhatIfSbp;
    add(WhatIfChange::kSbp120, changed);
  }
  if (const std::int16_t chol = WhatIfCholMgPerDl(); in.totalChol > chol) {
    RiskInputs changed = in;
    changed.totalChol = chol;
    add(WhatIfChange::kChol5, changed);
  }
  return rows;
}

}  // namespace

std::optional<double> FormNumber(std::string_view text) {
  const std::string_view trimmed = TrimSpaces(text);
  return ParseWholeNumber(trimmed, trimmed.find(',') != std::string_view::npos);
}

int PeopleOf100(float fraction) {
  return static_cast<int>(std::lround(100.0f * fraction));
}

std::int16_t WhatIfCholMgPerDl() {
  std::int16_t chol = 0;
  ReadInput(InputField::kChol, kWhatIfCholMmol, InputRules{.cholUnit = CholUnit::kMmolPerL}, chol);
  return chol;
}

namespace {

// The window's conversion of the number that the form reads, written back as the window reads it.
std::optional<std::string> FormConversion(decltype(&InfarctAgeText) convert, std::string_view text,
                                          bool female, std::string_view decimalSeparator) {
  const std::optional<double> number = FormNumber(text);
  if (!number) return std::nullopt;
  return convert(NumberAsTyped(*number), female, decimalSeparator);
}

}  // namespace

std::optional<std::string> FormInfarctAgeText(std::string_view percentText, bool female,
                                              std::string_view decimalSeparator) {
  return FormConversion(&InfarctAgeText, percentText, female, decimalSeparator);
}

std::optional<std::string> FormAverageRiskText(std::string_view ageText, bool female,
                                               std::string_view decimalSeparator) {
  return FormConversion(&AverageRiskText, ageText, female, decimalSeparator);
}

Expected<FormReport, FormError> CalcFormReport(
    const std::array<std::string, kInputFieldCount>& fieldTexts, CholUnit unit,
    std::string_view decimalSeparator) {
  std::array<double, kInputFieldCount> numbers{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const auto field = static_cast<InputField>(i);
    if (TrimSpaces(fieldTexts[i]).empty()) return Unexpected<FormError>{{FormFault::kEmpty, field}};
    const std::optional<double> number = FormNumber(fieldTexts[i]);
    if (!number) return Unexpected<FormError>{{FormFault::kNotANumber, field}};
    numbers[i] = *number;
  }
  const InputRules rules{.cholUnit = unit};
  FormReport report{.row = ReportRow(numbers, rules), .texts = {}, .peopleOf100 = 0, .whatIfs = {}};
  const RowReport& row = report.row;
  // The unit first: 6,4 taken as mg/dl would give a wrong risk, or a misleading fault.
  if (row.warnings & kCholLooksMmol) {
    return Unexpected<FormError>{{FormFault::kCholLooksMmol, InputField::kChol}};
  }
  if (row.warnings & kCholLooksMgPerDl) {
    return Unexpected<FormError>{{FormFault::kCholLooksMgPerDl, InputField::kChol}};
  }
  if (row.status != kStatusOk) return Unexpected<FormError>{FaultOf(row, unit)};
  report.texts = ComposeReportTexts(row.values, std::to_string(row.inputs.age), decimalSeparator);
  report.peopleOf100 = PeopleOf100(row.values.prob[3]);
  report.whatIfs = WhatIfs(row.inputs, rules);
  return report;
}

}  // namespace kvo
