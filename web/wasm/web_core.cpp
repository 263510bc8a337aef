// The core's small C interface for the web page. Texts cross as UTF-8 in one shared buffer:
// the page writes its inputs there as length-prefixed texts (a 32-bit little-endian length,
// then the bytes), calls a function, and reads the answer the same way from the output.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/age_conversions.h"
#include "model/form_report.h"
#include "model/report_row.h"
#include "model/risk_report.h"
#include "window_tables/form_texts.h"
#include "window_tables/tavfram1_table.h"

#define KVO_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

std::vector<char> input;
std::string output;
std::array<double, kvo::kInputFieldCount> rowInputs{};
kvo::RowValues rowValues{};

// The `count` texts at the start of the input; fewer when the page wrote a short buffer.
std::vector<std::string> InputTexts(std::size_t count) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (texts.size() < count && at + 4 <= input.size()) {
    std::uint32_t length = 0;
    std::memcpy(&length, input.data() + at, 4);
    at += 4;
    if (length > input.size() - at) break;
    texts.emplace_back(input.data() + at, length);
    at += length;
  }
  return texts;
}

void Append(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  char bytes[4];
  std::memcpy(bytes, &length, 4);
  output.append(bytes, 4);
  output.append(text);
}

}  // namespace

// Room for `size` bytes of input; the page writes there before each call.
KVO_EXPORT("kvo_input") char* kvo_input(std::uint32_t size) {
  input.assign(size, '\0');
  return input.data();
}

KVO_EXPORT("kvo_output") const char* kvo_output() {
  return output.data();
}

KVO_EXPORT("kvo_output_size") std::uint32_t kvo_output_size() {
  return static_cast<std::uint32_t>(output.size());
}

// Input: the eight field texts in the order of the report's fields, then the decimal separator.
// Gives 1 with the thirteen texts in the order of writing, 0 with the message why there are
// none, -1 for a malformed input.
KVO_EXPORT("kvo_report") int kvo_report() {
  output.clear();
  const std::vector<std::string> texts = InputTexts(kvo::kInputFieldCount + 1);
  if (texts.size() != kvo::kInputFieldCount + 1) return -1;
  std::array<std::string, kvo::kInputFieldCount> fields;
  std::copy_n(texts.begin(), fields.size(), fields.begin());
  const auto report = kvo::CalcRiskReport(fields, texts.back());
  if (!report) {
    Append(kvo::tables::ReportErrorMessage(report.error()));
    return 0;
  }
  for (const kvo::BoxText& text : report->texts) Append(text.text);
  return 1;
}

// The page's form. Input: the eight field texts, the cholesterol unit's name and the decimal
// separator. Gives 1 with the thirteen window texts, the person's sentence, how many of 100
// are marked, the age note ("" for none), then four texts for each what-if row: its name,
// caption, 10-year risk and difference. Gives 0 with the control to return to (the field's
// box, or the unit's choice when the values look like the other unit), the message's title and
// its text; -1 for a malformed input.
KVO_EXPORT("kvo_form_report") int kvo_form_report() {
  output.clear();
  const std::vector<std::string> texts = InputTexts(kvo::kInputFieldCount + 2);
  if (texts.size() != kvo::kInputFieldCount + 2) return -1;
  const std::optional<kvo::CholUnit> unit = kvo::CholUnitNamed(texts[kvo::kInputFieldCount]);
  if (!unit) return -1;
  const std::string& separator = texts.back();
  std::array<std::string, kvo::kInputFieldCount> fields;
  std::copy_n(texts.begin(), fields.size(), fields.begin());
  const auto report = kvo::CalcFormReport(fields, *unit, separator);
  if (!report) {
    const kvo::FormFault fault = report.error().fault;
    const bool unitFault =
        fault == kvo::FormFault::kCholLooksMmol || fault == kvo::FormFault::kCholLooksMgPerDl;
    Append(unitFault ? "cholUnit" : kvo::InputFieldBox(report.error().field));
    Append(kvo::tables::FormErrorTitle(report.error()));
    Append(kvo::tables::FormErrorMessage(report.error(), *unit));
    return 0;
  }
  for (const kvo::BoxText& text : report->texts) Append(text.text);
  const kvo::RiskInputs& used = report->row.inputs;
  Append(kvo::tables::PersonSentence(report->peopleOf100, used.sexCode == 2));
  Append(std::to_string(report->peopleOf100));
  Append(kvo::tables::AgeNote(used.age));
  const float p10 = report->row.values.prob[3];
  for (const kvo::WhatIf& row : report->whatIfs) {
    Append(kvo::kWhatIfNames[static_cast<std::size_t>(row.change)]);
    Append(kvo::tables::WhatIfCaption(row.change, *unit));
    Append(kvo::FormatFixed(100.0f * row.p10, "#0.0", separator) + " %");
    Append(kvo::tables::WhatIfDifference(p10, row.p10, separator));
  }
  return 1;
}

// Input: the age field's text. 1 when the age warning is due.
KVO_EXPORT("kvo_age_warning") int kvo_age_warning() {
  const std::vector<std::string> texts = InputTexts(1);
  return texts.size() == 1 && kvo::AgeWarningDue(texts.front()) ? 1 : 0;
}

namespace {

// The infarct-age window's two conversions, its fields read as the form reads its own: the
// field's text and the decimal separator in; 1 with the result's text, else 0.
int Convert(decltype(&kvo::InfarctAgeText) convert, int female) {
  output.clear();
  const std::vector<std::string> texts = InputTexts(2);
  if (texts.size() != 2) return 0;
  const std::optional<std::string> result = convert(texts[0], female != 0, texts[1]);
  if (!result) return 0;
  Append(*result);
  return 1;
}

}  // namespace

// Input: the percentage's text. Output: the infarct age's text.
KVO_EXPORT("kvo_infarct_age") int kvo_infarct_age(int female) {
  return Convert(&kvo::FormInfarctAgeText, female);
}

// Input: the age's text. Output: the average risk's text.
KVO_EXPORT("kvo_average_risk") int kvo_average_risk(int female) {
  return Convert(&kvo::FormAverageRiskText, female);
}

// The row function: the page or a test writes eight numbers at kvo_row_inputs, calls
// kvo_report_row and reads the ten values at kvo_row_values. Gives the row's status code.
KVO_EXPORT("kvo_row_inputs") double* kvo_row_inputs() {
  return rowInputs.data();
}

KVO_EXPORT("kvo_row_values") float* kvo_row_values() {
  return rowValues.data();
}

KVO_EXPORT("kvo_report_row") int kvo_report_row() {
  const kvo::RowReport row = kvo::ReportRow(rowInputs, kvo::InputRules{});
  rowValues = kvo::ValuesInColumnOrder(row.values);
  if (row.status != kvo::kStatusOk) rowValues.fill(std::numeric_limits<float>::quiet_NaN());
  return row.status;
}
