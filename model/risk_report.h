// The risk report of the main window, from the eight input texts to the thirteen result texts.
// Pure computation: it touches no window, so the window can compute everything first and then
// write all thirteen boxes, or none of them when the report fails.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "model/report_row.h"
#include "model/report_values.h"

namespace kvo {

// The object name of an input field's widget, e.g. "txtAge".
std::string_view InputFieldBox(InputField field);

// One result text and the object name of the box that receives it.
struct BoxText {
  std::string box;
  std::string text;
  friend bool operator==(const BoxText&, const BoxText&) = default;
};

using ReportTexts = std::array<BoxText, kReportTextCount>;

struct RiskReport {
  // The age is below 25. The window cannot wait for this flag: it shows the warning before it
  // computes the report, from AgeWarningDue; the flag serves callers without a window.
  bool ageWarning;
  ReportTexts texts;  // in the order of writing
};

// The age warning is due when the age field reads as an age below 25, for either sex.
bool AgeWarningDue(std::string_view ageText);

// The thirteen texts of a report's numbers, in the boxes of kReportTextNames; `ageText` is
// echoed in "txtAge2" as typed.
// `decimalSeparator` is the user's locale's, e.g. ",".
ReportTexts ComposeReportTexts(const ReportValues& values, std::string_view ageText,
                               std::string_view decimalSeparator);

// One row of numbers with its texts, as R and Python give them: the row's report and, when it
// is ok, its thirteen texts, the age echoed as the number typed (NumberAsTyped: 55.5 gives
// "55.5 let      "). The batch tool echoes the cell's own text instead.
struct RowTexts {
  RowReport report;
  ReportTexts texts;  // empty unless report.status is kStatusOk
};
RowTexts ReportRowTexts(std::span<const double, kInputFieldCount> inputs, const InputRules& rules,
                        std::string_view decimalSeparator);

// The whole report, or the first reason why there is none. Fields are read in the order of
// InputField.
Expected<RiskReport, ReportError> CalcRiskReport(
    const std::array<std::string, kInputFieldCount>& fieldTexts, std::string_view decimalSeparator);

}  // namespace kvo
