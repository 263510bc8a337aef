// The risk report of the main window, from the eight input texts to the thirteen result texts.
// Pure computation: it touches no window, so the window can compute everything first and then
// write all thirteen boxes, or none of them when the report fails.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

using ReportTexts = std::array<BoxText, 13>;

struct RiskReport {
  // The age is below 25. The window cannot wait for this flag: it shows the warning before it
  // computes the report, from AgeWarningDue; the flag serves callers without a window.
  bool ageWarning;
  ReportTexts texts;  // in the order of writing
};

// The age warning is due when the age field reads as an age below 25, for either sex.
bool AgeWarningDue(std::string_view ageText);

// The thirteen texts of a report's numbers. The boxes are "txtProbCHD_0" ... "txtProbCHD_9",
// "txtVorlek", "txtAge2" and "txtCHDRisk"; `ageText` is echoed in "txtAge2" as typed.
// `decimalSeparator` is the user's locale's, e.g. ",".
ReportTexts ComposeReportTexts(const ReportValues& values, std::string_view ageText,
                               std::string_view decimalSeparator);

// The whole report, or the first reason why there is none. Fields are read in the order of
// InputField.
Expected<RiskReport, ReportError> CalcRiskReport(
    const std::array<std::string, kInputFieldCount>& fieldTexts, std::string_view decimalSeparator);

}  // namespace kvo
