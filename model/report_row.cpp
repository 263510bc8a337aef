#include "model/report_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/folded_text.h"
#include "model/number_text.h"

namespace kvo {
namespace {

constexpr std::int16_t kFirstFittedAge = 30, kLastFittedAge = 74;
// Below these, a value in mg/dl is implausible, while the same number in mmol/l is common; and
// above these in mmol/l, the other way round.
constexpr std::int16_t kLowestTcMgPerDl = 20, kLowestHdlMgPerDl = 5;
constexpr double kHighestTcMmol = 20, kHighestHdlMmol = 5;

// The status names, made at compile time from the input names: no text is built per row.
struct StatusText {
  std::array<char, 24> chars{};
  std::size_t size = 0;
  constexpr void Append(std::string_view text) {
    for (const char c : text) chars[size++] = c;
  }
};

constexpr std::array<StatusText, kStatusCount> MakeStatusTexts() {
  std::array<StatusText, kStatusCount> texts{};
  texts[kStatusOk].Append("ok");
  texts[kStatusNoResult].Append("no_result");
  texts[kStatusMalformed].Append("malformed");
  constexpr std::array<std::pair<StatusKind, std::string_view>, 4> kPrefixes = {
      {{StatusKind::kMissing, "missing:"},
       {StatusKind::kNotANumber, "not_a_number:"},
       {StatusKind::kOutOfRange, "out_of_range:"},
       {StatusKind::kBelowOne, "below_one:"}}};
  for (const auto& [kind, prefix] : kPrefixes) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      StatusText& text = texts[FieldStatus(kind, static_cast<InputField>(i))];
      text.Append(prefix);
      text.Append(kInputNames[i]);
    }
  }
  return texts;
}
constexpr std::array<StatusText, kStatusCount> kStatusTexts = MakeStatusTexts();

std::uint8_t WarningsOf(const RiskInputs& in, const InputRules& rules) {
  std::uint8_t warnings = 0;
  if (in.age < kFirstFittedAge || in.age > kLastFittedAge) warnings |= kAgeOutsideFit;
  if (rules.cholUnit == CholUnit::kMgPerDl &&
      (in.totalChol < kLowestTcMgPerDl || in.hdl < kLowestHdlMgPerDl)) {
    warnings |= kCholLooksMmol;
  }
  if (rules.cholUnit == CholUnit::kMmolPerL && (in.totalChol > kHighestTcMmol * kMgPerDlPerMmol ||
                                                in.hdl > kHighestHdlMmol * kMgPerDlPerMmol)) {
    warnings |= kCholLooksMgPerDl;
  }
  return warnings;
}

bool IsWholeInt16(double code) {
  return code == std::trunc(code) && code >= -32768 && code <= 32767;
}

}  // namespace

RowValues ValuesInColumnOrder(const ReportValues& v) {
  return {v.prob[0],   v.prob[1], v.prob[2],  v.prob[3], v.prob[4],
          v.probIdeal, v.avgPct,  v.relIdeal, v.relAvg,  v.infarctAge};
}

bool NamesAReportColumn(std::string_view name, bool texts) {
  const auto among = [name](const auto& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  return name == "status" || among(kValueNames) || (texts && among(kReportTextNames));
}

std::string_view SexCodesFaultText(SexCodesFault fault) {
  switch (fault) {
    case SexCodesFault::kNotWhole:
      return "a code is not a whole number";
    case SexCodesFault::kOutOfRange:
      return "a code lies outside -32768..32767";
    case SexCodesFault::kSame:
      return "the two codes are the same";
    case SexCodesFault::kMixedKinds:
      return "one code is a number and the other a word";
    case SexCodesFault::kBlank:
      return "a code is empty";
  }
  return "the codes are not two codes";
}

std::optional<SexCodesFault> CheckSexCodeNumbers(double male, double female) {
  for (const double code : {male, female}) {
    if (!std::isfinite(code)) return SexCodesFault::kOutOfRange;
    if (code != std::trunc(code)) return SexCodesFault::kNotWhole;
    if (!IsWholeInt16(code)) return SexCodesFault::kOutOfRange;
  }
  if (male == female) return SexCodesFault::kSame;
  return std::nullopt;
}

SexCodes NumberSexCodes(double male, double female) {
  SexCodes codes;
  codes.male = male;
  codes.female = female;
  codes.folded = {NumberAsTyped(male), NumberAsTyped(female)};
  return codes;
}

Expected<SexCodes, SexCodesFault> ReadSexCodes(std::string_view male, std::string_view female) {
  male = TrimBlanks(male);
  female = TrimBlanks(female);
  if (male.empty() || female.empty()) return Unexpected{SexCodesFault::kBlank};
  const std::optional<double> maleNumber = ParseWholeNumber(male, false);
  const std::optional<double> femaleNumber = ParseWholeNumber(female, false);
  if (maleNumber.has_value() != femaleNumber.has_value()) {
    return Unexpected{SexCodesFault::kMixedKinds};
  }
  if (maleNumber) {
    if (const std::optional<SexCodesFault> fault = CheckSexCodeNumbers(*maleNumber, *femaleNumber))
      return Unexpected{*fault};
    return NumberSexCodes(*maleNumber, *femaleNumber);
  }
  SexCodes codes;
  codes.words = true;
  codes.folded = {FoldCase(male), FoldCase(female)};
  if (codes.folded[0] == codes.folded[1]) return Unexpected{SexCodesFault::kSame};
  return codes;
}

double SexLabelValue(std::string_view label, const SexCodes& codes, bool windowRules) {
  const std::string_view text = TrimBlanks(label);
  const std::string folded = FoldCase(text);
  if (folded == codes.folded[0]) return 1;
  if (folded == codes.folded[1]) return 2;
  if (windowRules) return ParseLeadingNumber(label);
  if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
  // No code: a number that no sex code can take, so that the row is out_of_range:sex.
  return std::numeric_limits<double>::infinity();
}

std::string_view StatusName(StatusCode code) {
  if (code >= kStatusCount) return {};
  const StatusText& text = kStatusTexts[code];
  return {text.chars.data(), text.size};
}

std::optional<StatusCode> StatusNamed(std::string_view name) {
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    if (StatusName(static_cast<StatusCode>(code)) == name) return static_cast<StatusCode>(code);
  }
  return std::nullopt;
}

bool IsHorizon(double years) {
  return std::isfinite(years) && years > 0;
}

bool HorizonOutsideFit(double years) {
  return years < kFirstFittedYears || years > kLastFittedYears;
}

std::string HorizonColumnName(double years) {
  return "p" + NumberAsTyped(years);
}

std::string HorizonsOutsideFitText(std::span<const double> years) {
  std::string outside;
  std::size_t count = 0;
  for (const double y : years) {
    if (!HorizonOutsideFit(y)) continue;
    outside += (count++ == 0 ? "" : ", ") + NumberAsTyped(y);
  }
  if (count == 0) return {};
  return (count == 1 ? "the horizon " + outside + " lies" : "the horizons " + outside + " lie") +
         " outside " + NumberAsTyped(kFirstFittedYears) + "-" + NumberAsTyped(kLastFittedYears) +
         " years, the follow-up on which the equation was fitted";
}

std::string RowWarningLine(RowWarning warning, std::uint64_t rows) {
  std::string line = std::to_string(rows) + (rows == 1 ? " row " : " rows ");
  switch (warning) {
    case kAgeOutsideFit:
      return line + "aged outside " + std::to_string(kFirstFittedAge) + "-" +
             std::to_string(kLastFittedAge) + ", the ages the equation was fitted on";
    case kCholLooksMmol:
      return line + "with tc below " + std::to_string(kLowestTcMgPerDl) + " or hdl below " +
             std::to_string(kLowestHdlMgPerDl) + " mg/dl, values that look like mmol/l";
    case kCholLooksMgPerDl:
      return line + "with tc above " + NumberAsTyped(kHighestTcMmol) + " or hdl above " +
             NumberAsTyped(kHighestHdlMmol) + " mmol/l, values that look like mg/dl";
  }
  return line;
}

RowReport ReportInputs(const RiskInputs& inputs, const InputRules& rules) noexcept {
  RowReport row;
  row.inputs = inputs;
  row.warnings = WarningsOf(inputs, rules);
  const Expected<ReportValues, ReportError> values = CalcReportValues(inputs);
  if (values) {
    row.values = *values;
  } else if (values.error().kind == ReportErrorKind::kBelowOne) {
    row.status = FieldStatus(StatusKind::kBelowOne, values.error().field);
  } else {
    row.status = kStatusNoResult;
  }
  return row;
}

RowReport ReportRow(std::span<const double, kInputFieldCount> inputs,
                    const InputRules& rules) noexcept {
  const Expected<RiskInputs, StatusCode> read = ReadRiskInputs<StatusCode>(
      [&](InputField field, std::int16_t& value) -> std::optional<StatusCode> {
        const StatusCode status =
            ReadInput(field, inputs[static_cast<std::size_t>(field)], rules, value);
        if (status == kStatusOk) return std::nullopt;
        return status;
      });
  if (!read) return {read.error(), 0, {}, {}};
  return ReportInputs(*read, rules);
}

namespace {

// The row's probabilities at the block's other horizons, and its mu and sigma.
void WriteHorizons(const RowBlock& block, std::size_t r, const RowReport& report) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const bool ok = report.status == kStatusOk;
  // A few horizons at a time, the person's part of the equation evaluated once for them; one
  // by one only where some horizon has no finite value.
  constexpr std::size_t kAtOnce = 16;
  std::array<float, kAtOnce> p;
  for (std::size_t first = 0; first < block.horizons.size(); first += kAtOnce) {
    const std::size_t count = std::min(kAtOnce, block.horizons.size() - first);
    const std::span<const Horizon> horizons = block.horizons.subspan(first, count);
    const bool all = ok && CalcProbCHDs(report.inputs, horizons, std::span(p).first(count));
    for (std::size_t h = 0; h < count; ++h) {
      if (!all && (!ok || !CalcProbCHDs(report.inputs, horizons.subspan(h, 1),
                                        std::span(p).subspan(h, 1)))) {
        p[h] = kNaN;
      }
      block.horizonValues[first + h][r] = p[h];
    }
  }
  if (block.mu.empty() && block.sigma.empty()) return;
  const std::optional<Weibull> weibull = ok ? WeibullOf(report.inputs) : std::nullopt;
  constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
  if (!block.mu.empty()) block.mu[r] = weibull ? weibull->mu : kMissing;
  if (!block.sigma.empty()) block.sigma[r] = weibull ? weibull->sigma : kMissing;
}

}  // namespace

void ReportRows(const RowBlock& block, const InputRules& rules) noexcept {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const bool extras = !block.horizons.empty() || !block.mu.empty() || !block.sigma.empty();
  std::array<double, kInputFieldCount> row{};
  for (std::size_t r = 0; r < block.rows; ++r) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      const std::span<const double> column = block.inputs[i];
      row[i] = column[column.size() == 1 ? 0 : r];
    }
    const RowReport report = ReportRow(row, rules);
    block.status[r] = report.status;
    if (!block.warnings.empty()) block.warnings[r] = report.warnings;
    const RowValues values = ValuesInColumnOrder(report.values);
    const bool ok = report.status == kStatusOk;
    for (std::size_t k = 0; k < kRowValueCount; ++k) block.values[k][r] = ok ? values[k] : kNaN;
    if (extras) WriteHorizons(block, r, report);
  }
}

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool IsYesNo(InputField field) {
  return field == InputField::kSmoking || field == InputField::kDM || field == InputField::kLVH;
}

}  // namespace

bool IsMissingText(std::string_view cell, std::span<const std::string> moreMissing) {
  const std::string_view text = TrimBlanks(cell);
  if (text.empty()) return true;
  for (const std::string_view missing : kMissingTexts) {
    if (EqualsIgnoringAsciiCase(text, missing)) return true;
  }
  if (moreMissing.empty()) return false;
  const std::string folded = FoldCase(text);
  return std::find(moreMissing.begin(), moreMissing.end(), folded) != moreMissing.end();
}

std::optional<double> CellTextNumber(std::string_view cell, InputField field,
                                     const CellTextRules& rules) {
  const std::string_view text = TrimBlanks(cell);
  constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
  // A study's own code may be a number (-9, 999): it is looked for before the number is read.
  if (!rules.moreMissing.empty() && IsMissingText(text, rules.moreMissing)) return kMissing;
  if (const std::optional<double> number = ParseWholeNumber(text, rules.decimalComma)) {
    return number;
  }
  if (IsMissingText(text, {})) return kMissing;
  if (IsYesNo(field)) {
    if (EqualsIgnoringAsciiCase(text, kTrueText)) return 1.0;
    if (EqualsIgnoringAsciiCase(text, kFalseText)) return 0.0;
  }
  return std::nullopt;
}

}  // namespace kvo
