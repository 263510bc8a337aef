// The names of a row's columns, as every front end writes them: the eight inputs, the report's
// ten numbers and the window's thirteen result boxes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/report_values.h"

namespace kvo {

// The eight inputs' column names, in the order of InputField.
inline constexpr std::array<std::string_view, kInputFieldCount> kInputNames = {
    "age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"};

// The ten numbers of a row, in the order in which every front end writes them.
inline constexpr std::size_t kRowValueCount = 10;
inline constexpr std::array<std::string_view, kRowValueCount> kValueNames = {
    "p4", "p6", "p8", "p10", "p12", "p10_ideal", "avg_pct", "rel_ideal", "rel_avg", "infarct_age"};
using RowValues = std::array<float, kRowValueCount>;
RowValues ValuesInColumnOrder(const ReportValues& values);

// The position of a value by its name, e.g. 6 for "avg_pct"; kRowValueCount for none.
constexpr std::size_t ValueIndex(std::string_view name) {
  std::size_t i = 0;
  while (i < kRowValueCount && kValueNames[i] != name) ++i;
  return i;
}

// The window's thirteen result boxes, in the order of writing, as every front end names the
// columns of the report's texts.
inline constexpr std::size_t kReportTextCount = 13;
inline constexpr std::array<std::string_view, kReportTextCount> kReportTextNames = {
    "txtProbCHD_0", "txtProbCHD_1", "txtProbCHD_2", "txtProbCHD_3", "txtProbCHD_4",
    "txtProbCHD_5", "txtProbCHD_6", "txtProbCHD_7", "txtProbCHD_8", "txtProbCHD_9",
    "txtVorlek",    "txtAge2",      "txtCHDRisk"};

// True when a column of the caller's (an id copied into the result) would have the name of a
// column of the report: "status", a value, or with `texts` a result box. Exact names: data
// frames and CSV readers tell "Status" from "status".
bool NamesAReportColumn(std::string_view name, bool texts);

}  // namespace kvo
