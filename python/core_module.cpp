// The compiled part of riziko_infarktu: numpy arrays to the core's functions and back. The
// package's Python code broadcasts the inputs, makes them one-dimensional and allocates the
// outputs; here they are checked, read in place and written in place.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/age_conversions.h"
#include "model/column_plan.h"
#include "model/folded_text.h"
#include "model/number_text.h"
#include "model/report_row.h"
#include "model/risk_report.h"
#include "model/self_check.h"
#include "model/sex_codes.h"
#include "parallel/row_driver.h"

namespace py = pybind11;

namespace kvo::python {
namespace {

using kvo::NumberColumn;
using kvo::NumberType;

std::optional<NumberType> NumberTypeOf(const py::dtype& dtype) {
  const auto size = dtype.itemsize();
  switch (dtype.kind()) {
    case 'f':
      if (size == 8) return NumberType::kF64;
      if (size == 4) return NumberType::kF32;
      break;
    case 'i':
      if (size == 1) return NumberType::kI8;
      if (size == 2) return NumberType::kI16;
      if (size == 4) return NumberType::kI32;
      if (size == 8) return NumberType::kI64;
      break;
    case 'u':
    case 'b':  // numpy's bool is one byte, 0 or 1
      if (size == 1) return NumberType::kU8;
      if (size == 2) return NumberType::kU16;
      if (size == 4) return NumberType::kU32;
      if (size == 8) return NumberType::kU64;
      break;
    default:
      break;
  }
  return std::nullopt;
}

NumberColumn ColumnOf(const py::array& array, std::size_t rows, std::string_view name) {
  const std::string what(name);
  if (array.ndim() != 1) throw py::value_error(what + ": expected a one-dimensional array");
  const auto size = static_cast<std::size_t>(array.size());
  if (size != rows && size != 1) {
    throw py::value_error(what + ": " + std::to_string(size) + " values for " +
                          std::to_string(rows) + " rows");
  }
  const std::optional<NumberType> type = NumberTypeOf(array.dtype());
  if (!type || !array.dtype().attr("isnative").cast<bool>()) {
    throw py::type_error(what + ": unsupported dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  return {array.data(), array.strides(0), size, *type};
}

template <typename T>
T* OutputOf(py::array& array, std::size_t rows, std::string_view name) {
  const bool fits = array.ndim() == 1 && static_cast<std::size_t>(array.size()) == rows &&
                    array.dtype().is(py::dtype::of<T>()) &&
                    (array.flags() & py::array::c_style) != 0 && array.writeable();
  if (!fits) throw py::value_error(std::string(name) + ": not a writable output array");
  return static_cast<T*>(array.mutable_data());
}

InputRules RulesOf(bool mmol, bool windowRules, double maleCode, double femaleCode) {
  InputRules rules;
  rules.windowRules = windowRules;
  rules.cholUnit = mmol ? CholUnit::kMmolPerL : CholUnit::kMgPerDl;
  rules.maleCode = maleCode;
  rules.femaleCode = femaleCode;
  return rules;
}

std::array<NumberColumn, kInputFieldCount> InputColumns(const std::vector<py::array>& inputs,
                                                        std::size_t rows) {
  if (inputs.size() != kInputFieldCount) throw py::value_error("expected eight input columns");
  std::array<NumberColumn, kInputFieldCount> columns;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    columns[i] = ColumnOf(inputs[i], rows, kInputNames[i]);
  }
  return columns;
}

// A float32 output, or none where the caller passes None.
ValueOutput FloatOutput(const py::object& array, std::size_t rows, std::string_view name) {
  if (array.is_none()) return {};
  auto out = array.cast<py::array>();
  return {OutputOf<float>(out, rows, name), false};
}

ValueOutput DoubleOutput(const py::object& array, std::size_t rows, std::string_view name) {
  if (array.is_none()) return {};
  auto out = array.cast<py::array>();
  return {OutputOf<double>(out, rows, name), true};
}

// Python's signal handlers run only with the lock held: take it between blocks, so that Ctrl-C
// raises KeyboardInterrupt within a fraction of a second.
bool InterruptPending() {
  const py::gil_scoped_acquire locked;
  return PyErr_CheckSignals() != 0;
}

// The report of every row into the caller's arrays (None for a value not wanted), without the
// lock; gives how many rows raised each warning, in the order of kRowWarnings.
py::tuple Report(const std::vector<py::array>& inputs, py::array status,
                 const std::vector<py::object>& values, bool mmol, bool windowRules,
                 double maleCode, double femaleCode, unsigned threads,
                 const std::vector<double>& horizons, const std::vector<py::object>& horizonValues,
                 const py::object& mu, const py::object& sigma) {
  ReportJob job;
  job.rows = static_cast<std::size_t>(status.size());
  job.inputs = InputColumns(inputs, job.rows);
  job.status.codes = OutputOf<StatusCode>(status, job.rows, "status");
  if (values.size() != kRowValueCount) throw py::value_error("expected ten output columns");
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    job.values[k] = FloatOutput(values[k], job.rows, kValueNames[k]);
  }
  if (horizonValues.size() != horizons.size()) throw py::value_error("one output per horizon");
  std::vector<ValueOutput> horizonOut;
  for (std::size_t h = 0; h < horizons.size(); ++h) {
    if (!IsHorizon(horizons[h])) throw py::value_error("horizons: not a positive number");
    horizonOut.push_back(FloatOutput(horizonValues[h], job.rows, "horizon"));
  }
  job.horizons = horizons;
  job.horizonValues = horizonOut;
  job.mu = DoubleOutput(mu, job.rows, "mu");
  job.sigma = DoubleOutput(sigma, job.rows, "sigma");
  if (threads < 1 || threads > kMaxThreads) throw py::value_error("threads: out of range");
  const InputRules rules = RulesOf(mmol, windowRules, maleCode, femaleCode);
  JobOutcome outcome;
  {
    const py::gil_scoped_release unlocked;
    outcome = RunReport(job, rules, threads, InterruptPending);
  }
  if (outcome.stopped) throw py::error_already_set();  // KeyboardInterrupt, from the handler
  py::tuple counts(kRowWarningCount);
  for (std::size_t w = 0; w < kRowWarningCount; ++w) counts[w] = outcome.warnings[w];
  return counts;
}

// The warning of `count` rows in words, for each warning in the order of kRowWarnings.
std::string RowWarningLineOf(std::size_t warning, std::uint64_t count) {
  if (warning >= kRowWarningCount) throw py::value_error("no such warning");
  return RowWarningLine(kRowWarnings[warning], count);
}

constexpr std::size_t kRowsBetweenSignalChecks = 4096;

// The thirteen texts of every row, None where the row is not ok.
py::list Texts(const std::vector<py::array>& inputs, std::size_t rows, bool mmol, bool windowRules,
               double maleCode, double femaleCode, const std::string& decimal) {
  const auto columns = InputColumns(inputs, rows);
  const InputRules rules = RulesOf(mmol, windowRules, maleCode, femaleCode);
  std::array<py::list, kReportTextCount> texts;
  for (py::list& list : texts) list = py::list(rows);
  std::array<double, kInputFieldCount> row{};
  for (std::size_t r = 0; r < rows; ++r) {
    // Texts are made with the lock held: Ctrl-C is seen every few thousand rows.
    if (r % kRowsBetweenSignalChecks == 0 && PyErr_CheckSignals() != 0) {
      throw py::error_already_set();
    }
    for (std::size_t i = 0; i < kInputFieldCount; ++i) row[i] = ValueAt(columns[i], r);
    const RowTexts report = ReportRowTexts(row, rules, decimal);
    for (std::size_t k = 0; k < kReportTextCount; ++k) {
      if (report.report.status == kStatusOk) {
        texts[k][r] = py::str(report.texts[k].text);
      } else {
        texts[k][r] = py::none();
      }
    }
  }
  py::list result;
  for (py::list& list : texts) result.append(list);
  return result;
}

template <std::size_t N>
py::tuple TupleOf(const std::array<std::string_view, N>& names) {
  py::tuple tuple(N);
  for (std::size_t i = 0; i < N; ++i) tuple[i] = py::str(names[i].data(), names[i].size());
  return tuple;
}

py::tuple StatusNames() {
  py::tuple names(kStatusCount);
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    const std::string_view name = StatusName(static_cast<StatusCode>(code));
    names[code] = py::str(name.data(), name.size());
  }
  return names;
}

int InputStatus(std::size_t field, double value, bool mmol, bool windowRules, double maleCode,
                double femaleCode) {
  if (field >= kInputFieldCount) throw py::value_error("no such input");
  std::int16_t read = 0;
  return ReadInput(static_cast<InputField>(field), value,
                   RulesOf(mmol, windowRules, maleCode, femaleCode), read);
}

// One of the infarct-age window's conversions over two broadcast columns: `convert` takes a
// row's number and flag and gives the result, or nothing (NaN).
template <typename Convert>
void WindowConversion(const py::array& numbers, const py::array& female, py::array out,
                      Convert convert) {
  const auto rows = static_cast<std::size_t>(out.size());
  const NumberColumn number = ColumnOf(numbers, rows, "the first argument");
  const NumberColumn flag = ColumnOf(female, rows, "female");
  float* const result = OutputOf<float>(out, rows, "out");
  for (std::size_t r = 0; r < rows; ++r) {
    const double isFemale = ValueAt(flag, r);
    const std::optional<float> value =
        std::isnan(isFemale) ? std::nullopt : convert(ValueAt(number, r), isFemale != 0);
    result[r] = value.value_or(std::numeric_limits<float>::quiet_NaN());
  }
}

void AverageRisk(const py::array& ages, const py::array& female, py::array out) {
  WindowConversion(ages, female, std::move(out), &AverageRiskOfAge);
}

void InfarctAge(const py::array& pcts, const py::array& female, py::array out) {
  WindowConversion(pcts, female, std::move(out), &InfarctAgeOfPercent);
}

std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
  return {texts.begin(), texts.end()};
}

// Where each input comes from, as the core decides it: {"ok": True, "column": [...], "set":
// [...]} with None where the other gives the input, or {"ok": False, "fault", "name",
// "by_set", "input"} for report_frame to word.
py::dict PlanColumnsOf(const std::vector<std::string>& headers,
                       const std::vector<std::pair<std::string, std::string>>& mapped,
                       const std::vector<std::string>& setNames) {
  std::vector<ColumnMapping> mappings;
  for (const auto& [input, header] : mapped) mappings.push_back({input, header});
  const auto plan = PlanColumns(Views(headers), mappings, Views(setNames));
  py::dict result;
  result["ok"] = plan.has_value();
  if (!plan) {
    const PlanError& error = plan.error();
    result["fault"] = std::string(PlanFaultName(error.fault));
    result["set_entry"] = error.setEntry;
    result["name"] = error.name;
    result["by_set"] = error.bySet;
    result["input"] = std::string(kInputNames[static_cast<std::size_t>(error.field)]);
    result["first_input"] = std::string(kInputNames[static_cast<std::size_t>(error.firstField)]);
    return result;
  }
  result["column"] = plan->column;
  result["set"] = plan->set;
  return result;
}

std::string HeadersShownOf(const std::vector<std::string>& headers) {
  return HeadersShown(Views(headers));
}

// A sex code as a text: a str as it is, a number as typed.
std::string CodeText(const py::handle& code) {
  if (py::isinstance<py::str>(code)) return code.cast<std::string>();
  return NumberAsTyped(code.cast<double>());
}

// The sex codes (MALE, FEMALE), numbers or texts, checked by the core: (words, male, female,
// male_text, female_text), or a ValueError that words the fault.
py::tuple SexCodesOf(const py::handle& male, const py::handle& female) {
  Expected<SexCodes, SexCodesFault> codes = Unexpected{SexCodesFault::kBlank};
  if (!py::isinstance<py::str>(male) && !py::isinstance<py::str>(female)) {
    const double m = male.cast<double>(), f = female.cast<double>();
    if (const std::optional<SexCodesFault> fault = CheckSexCodeNumbers(m, f)) {
      codes = Unexpected{*fault};
    } else {
      codes = NumberSexCodes(m, f);
    }
  } else {
    codes = ReadSexCodes(CodeText(male), CodeText(female));
  }
  if (!codes) {
    throw py::value_error("sex_codes: " + std::string(SexCodesFaultText(codes.error())) +
                          "; expected two different codes (MALE, FEMALE), e.g. (1, 2) or "
                          "(\"M\", \"F\")");
  }
  return py::make_tuple(codes->words, codes->male, codes->female, codes->folded[0],
                        codes->folded[1]);
}

// The sex input of each label (str, or None for missing) under codes given as texts.
py::array_t<double> SexLabelValuesOf(const std::vector<std::optional<std::string>>& labels,
                                     const std::string& male, const std::string& female,
                                     bool windowRules) {
  // Number codes stay numbers, so that a label "1.0" is the code 1 as in the batch tool.
  const Expected<SexCodes, SexCodesFault> read = ReadSexCodes(male, female);
  const SexCodes codes = read ? *read : SexCodes{true, 1, 2, {FoldCase(male), FoldCase(female)}};
  py::array_t<double> values(static_cast<py::ssize_t>(labels.size()));
  double* const out = values.mutable_data();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    out[i] = labels[i] ? SexLabelValue(*labels[i], codes, windowRules)
                       : std::numeric_limits<double>::quiet_NaN();
  }
  return values;
}

// The numbers of an input's text cells by the batch tool's rules: NaN for missing, the core's
// not-a-number mark for a cell that is no number.
py::array_t<double> CellNumbersOf(const std::vector<std::string>& texts, std::size_t field,
                                  bool decimalComma, const std::vector<std::string>& na) {
  std::vector<std::string> moreMissing;
  for (const std::string& text : na) moreMissing.push_back(HeaderKey(text));
  const CellTextRules rules{decimalComma, moreMissing};
  py::array_t<double> values(static_cast<py::ssize_t>(texts.size()));
  double* const out = values.mutable_data();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out[i] = CellTextValue(texts[i], static_cast<InputField>(field), rules);
  }
  return values;
}

// The column that matches `wanted`, None for none, -1 for two.
std::optional<long> FindColumnOf(const std::vector<std::string>& headers, std::string_view wanted) {
  const auto found = FindColumn(Views(headers), wanted);
  if (!found) return -1;
  if (!*found) return std::nullopt;
  return static_cast<long>(**found);
}

}  // namespace
}  // namespace kvo::python

PYBIND11_MODULE(_core, m) {
  using namespace kvo::python;
  // A build whose compiler flags changed a floating-point result refuses to import rather than
  // give other numbers.
  if (!kvo::SelfCheck().empty()) throw py::import_error(kvo::SelfCheck());
  m.doc() = "The compiled core of riziko_infarktu; use the functions of the package itself.";
  m.attr("STATUS_NAMES") = StatusNames();
  m.attr("INPUT_NAMES") = TupleOf(kvo::kInputNames);
  m.attr("VALUE_NAMES") = TupleOf(kvo::kValueNames);
  m.attr("TEXT_NAMES") = TupleOf(kvo::kReportTextNames);
  m.attr("MAX_THREADS") = kvo::kMaxThreads;
  m.attr("REPORT_HORIZONS") = py::tuple(py::cast(kvo::kReportHorizons));
  m.attr("ROW_WARNING_NAMES") = TupleOf(kvo::kRowWarningNames);
  m.attr("CHOL_UNIT_NAMES") = TupleOf(kvo::kCholUnitNames);
  // Every spelling of a unit taken, with True for mmol/l.
  py::dict cholUnits;
  for (const kvo::CholUnitSpelling& spelling : kvo::kCholUnitSpellings) {
    cholUnits[py::str(std::string(spelling.text))] = spelling.unit == kvo::CholUnit::kMmolPerL;
  }
  m.attr("CHOL_UNITS") = cholUnits;
  m.def("report", &Report, py::arg("inputs"), py::arg("status"), py::arg("values"), py::arg("mmol"),
        py::arg("window_rules"), py::arg("male_code"), py::arg("female_code"), py::arg("threads"),
        py::arg("horizons"), py::arg("horizon_values"), py::arg("mu"), py::arg("sigma"));
  m.def("row_warning_line", &RowWarningLineOf, py::arg("warning"), py::arg("rows"));
  m.def("is_horizon", &kvo::IsHorizon, py::arg("years"));
  m.def("horizon_column_name", &kvo::HorizonColumnName, py::arg("years"));
  m.def(
      "horizons_outside_fit_text",
      [](const std::vector<double>& years) { return kvo::HorizonsOutsideFitText(years); },
      py::arg("years"));
  m.def("texts", &Texts, py::arg("inputs"), py::arg("rows"), py::arg("mmol"),
        py::arg("window_rules"), py::arg("male_code"), py::arg("female_code"), py::arg("decimal"));
  m.def("input_status", &InputStatus, py::arg("field"), py::arg("value"), py::arg("mmol"),
        py::arg("window_rules"), py::arg("male_code"), py::arg("female_code"));
  m.def("average_risk", &AverageRisk, py::arg("age"), py::arg("female"), py::arg("out"));
  m.def("infarct_age", &InfarctAge, py::arg("pct"), py::arg("female"), py::arg("out"));
  m.def("plan_columns", &PlanColumnsOf, py::arg("headers"), py::arg("mapped"),
        py::arg("set_names"));
  m.def("find_column", &FindColumnOf, py::arg("headers"), py::arg("wanted"));
  m.def("headers_shown", &HeadersShownOf, py::arg("headers"));
  m.def("sex_codes", &SexCodesOf, py::arg("male"), py::arg("female"));
  m.def("sex_label_values", &SexLabelValuesOf, py::arg("labels"), py::arg("male"),
        py::arg("female"), py::arg("window_rules"));
  m.def("cell_numbers", &CellNumbersOf, py::arg("texts"), py::arg("field"),
        py::arg("decimal_comma"), py::arg("na"));
  m.def("names_a_report_column", &kvo::NamesAReportColumn, py::arg("name"), py::arg("texts"));
}
