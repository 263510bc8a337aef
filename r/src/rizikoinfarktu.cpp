// The R entry points: R vectors in, the core's row functions per block, R vectors out. Every
// rule (reading, statuses, values, texts, column names) is the core's; the R code checks the
// caller's arguments and recycles nothing itself beyond passing a length-1 column.

#include <R_ext/Rdynload.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#define CPP11_PARTIAL
#include "cpp11.hpp"
#include "cpp11/declarations.hpp"

#include "model/age_conversions.h"
#include "model/column_plan.h"
#include "model/folded_text.h"
#include "model/report_row.h"
#include "model/risk_report.h"
#include "model/self_check.h"
#include "model/sex_codes.h"
#include "parallel/row_driver.h"

namespace {

using kvo::kInputFieldCount;
using kvo::kRowValueCount;

std::span<const double> DoublesOf(SEXP column) {
  return {REAL_RO(column), static_cast<std::size_t>(Rf_xlength(column))};
}

using InputColumns = std::array<kvo::NumberColumn, kInputFieldCount>;

// The columns' data where R keeps them, taken once here: R may not be called from the worker
// threads. Integers and logicals hold their NA as the smallest integer.
InputColumns InputColumnsOf(SEXP columns) {
  InputColumns inputs;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const SEXP column = VECTOR_ELT(columns, static_cast<R_xlen_t>(i));
    const auto size = static_cast<std::size_t>(Rf_xlength(column));
    if (TYPEOF(column) == REALSXP) {
      inputs[i] = {REAL_RO(column), sizeof(double), size, kvo::NumberType::kF64};
    } else {
      const int* data = TYPEOF(column) == LGLSXP ? LOGICAL_RO(column) : INTEGER_RO(column);
      inputs[i] = {data, sizeof(int), size, kvo::NumberType::kI32MinIsMissing};
    }
  }
  return inputs;
}

double At(std::span<const double> column, std::size_t row) {
  return column[column.size() == 1 ? 0 : row];
}

// `rules` is list(mmol, window_rules, male_code, female_code), checked by the R code.
kvo::InputRules RulesOf(SEXP rules) {
  kvo::InputRules r;
  r.cholUnit = Rf_asLogical(VECTOR_ELT(rules, 0)) == TRUE ? kvo::CholUnit::kMmolPerL
                                                          : kvo::CholUnit::kMgPerDl;
  r.windowRules = Rf_asLogical(VECTOR_ELT(rules, 1)) == TRUE;
  r.maleCode = Rf_asReal(VECTOR_ELT(rules, 2));
  r.femaleCode = Rf_asReal(VECTOR_ELT(rules, 3));
  return r;
}

SEXP Utf8(std::string_view text) {
  return cpp11::safe[Rf_mkCharLenCE](text.data(), static_cast<int>(text.size()), CE_UTF8);
}

// A factor whose levels are every status of the core in code order, so that tables of
// statuses from different calls line up.
cpp11::writable::integers StatusFactor(R_xlen_t rows) {
  cpp11::writable::strings levels(static_cast<R_xlen_t>(kvo::kStatusCount));
  for (std::size_t code = 0; code < kvo::kStatusCount; ++code) {
    SET_STRING_ELT(levels, static_cast<R_xlen_t>(code),
                   Utf8(kvo::StatusName(static_cast<kvo::StatusCode>(code))));
  }
  cpp11::writable::integers status(rows);
  status.attr("levels") = levels;
  status.attr("class") = "factor";
  return status;
}

void CheckInterrupt(void*) {
  R_CheckUserInterrupt();
}

// Whether the user pressed Ctrl-C. R's own check would jump out of this frame while the other
// threads still write into R's vectors; inside R_ToplevelExec it cannot, and the R code raises
// the interrupt again once they have stopped.
bool InterruptPending() {
  return R_ToplevelExec(CheckInterrupt, nullptr) == FALSE;
}

// The report's columns for R: status, one per horizon, the report's other values, and mu and
// sigma when asked for; the count of rows of each warning as the attribute "warnings". NULL
// when the user interrupted it.
SEXP ReportRows(SEXP columns, SEXP rowCount, SEXP rules, SEXP threadCount, SEXP horizonYears,
                SEXP parameters) {
  const auto rows = static_cast<std::size_t>(Rf_asReal(rowCount));
  const std::span<const double> horizons = DoublesOf(horizonYears);
  kvo::ReportJob job;
  job.rows = rows;
  job.inputs = InputColumnsOf(columns);
  job.horizons = horizons;

  cpp11::writable::list out;
  cpp11::writable::strings names;
  cpp11::writable::integers status = StatusFactor(static_cast<R_xlen_t>(rows));
  job.status.fromOne = INTEGER(status);
  out.push_back(status);
  names.push_back(Utf8("status"));
  const auto doubles = [&](std::string_view name) {
    cpp11::writable::doubles column(static_cast<R_xlen_t>(rows));
    out.push_back(column);
    names.push_back(Utf8(name));
    return kvo::ValueOutput{REAL(column), true, NA_REAL};
  };
  std::vector<kvo::ValueOutput> horizonOut;
  for (const double years : horizons) horizonOut.push_back(doubles(kvo::HorizonColumnName(years)));
  job.horizonValues = horizonOut;
  // The report's own p4 ... p12 are columns only as horizons.
  for (std::size_t k = kvo::ValueIndex("p10_ideal"); k < kRowValueCount; ++k) {
    job.values[k] = doubles(kvo::kValueNames[k]);
  }
  if (Rf_asLogical(parameters) == TRUE) {
    job.mu = doubles("mu");
    job.sigma = doubles("sigma");
  }
  cpp11::writable::raws warningBits(static_cast<R_xlen_t>(rows));
  job.warningBits = RAW(warningBits);
  const kvo::JobOutcome outcome = kvo::RunReport(
      job, RulesOf(rules), static_cast<unsigned>(Rf_asInteger(threadCount)), InterruptPending);
  if (outcome.stopped) return R_NilValue;

  out.attr("names") = names;
  cpp11::writable::doubles counts(static_cast<R_xlen_t>(kvo::kRowWarningCount));
  cpp11::writable::strings warningNames(static_cast<R_xlen_t>(kvo::kRowWarningCount));
  for (std::size_t w = 0; w < kvo::kRowWarningCount; ++w) {
    counts[static_cast<R_xlen_t>(w)] = static_cast<double>(outcome.warnings[w]);
    SET_STRING_ELT(warningNames, static_cast<R_xlen_t>(w), Utf8(kvo::kRowWarningNames[w]));
  }
  counts.attr("names") = warningNames;
  out.attr("warnings") = counts;
  out.attr("row_warnings") = warningBits;
  return out;
}

constexpr std::size_t kRowsBetweenInterruptChecks = 4096;

SEXP TextRows(SEXP columns, SEXP rowCount, SEXP rules, SEXP decimalSeparator) {
  const auto rows = static_cast<std::size_t>(Rf_asReal(rowCount));
  const InputColumns inputs = InputColumnsOf(columns);
  const kvo::InputRules inputRules = RulesOf(rules);
  const std::string separator = cpp11::as_cpp<std::string>(decimalSeparator);

  cpp11::writable::integers status = StatusFactor(static_cast<R_xlen_t>(rows));
  int* const statusOut = INTEGER(status);
  cpp11::writable::list out(static_cast<R_xlen_t>(1 + kvo::kReportTextCount));
  cpp11::writable::strings names(static_cast<R_xlen_t>(1 + kvo::kReportTextCount));
  SET_STRING_ELT(names, 0, Utf8("status"));
  std::array<SEXP, kvo::kReportTextCount> textsOut{};
  for (std::size_t k = 0; k < kvo::kReportTextCount; ++k) {
    cpp11::writable::strings column(static_cast<R_xlen_t>(rows));
    textsOut[k] = column;
    out[static_cast<R_xlen_t>(1 + k)] = column;
    SET_STRING_ELT(names, static_cast<R_xlen_t>(1 + k), Utf8(kvo::kReportTextNames[k]));
  }

  std::array<double, kInputFieldCount> row{};
  for (std::size_t r = 0; r < rows; ++r) {
    // One thread, R's own: R's check may jump away here, and cpp11 unwinds this frame.
    if (r % kRowsBetweenInterruptChecks == 0) cpp11::check_user_interrupt();
    for (std::size_t i = 0; i < kInputFieldCount; ++i) row[i] = kvo::ValueAt(inputs[i], r);
    const kvo::RowTexts report = kvo::ReportRowTexts(row, inputRules, separator);
    statusOut[r] = report.report.status + 1;
    const auto index = static_cast<R_xlen_t>(r);
    const bool ok = report.report.status == kvo::kStatusOk;
    for (std::size_t k = 0; k < kvo::kReportTextCount; ++k) {
      SET_STRING_ELT(textsOut[k], index, ok ? Utf8(report.texts[k].text) : NA_STRING);
    }
  }
  out[0] = status;
  out.attr("names") = names;
  return out;
}

// One conversion of the infarct-age window over a number column and a female column (logical,
// NA for unknown), each of `rows` values or one.
template <typename Convert>
SEXP ConvertRows(SEXP numbers, SEXP female, SEXP rowCount, Convert convert) {
  const auto rows = static_cast<R_xlen_t>(Rf_asReal(rowCount));
  const std::span<const double> x = DoublesOf(numbers);
  const int* const flags = LOGICAL_RO(female);
  const bool oneFlag = Rf_xlength(female) == 1;
  cpp11::writable::doubles out(rows);
  double* const values = REAL(out);
  for (R_xlen_t r = 0; r < rows; ++r) {
    const int flag = flags[oneFlag ? 0 : r];
    const std::optional<float> value =
        flag == NA_LOGICAL ? std::nullopt : convert(At(x, static_cast<std::size_t>(r)), flag != 0);
    values[r] = value ? static_cast<double>(*value) : NA_REAL;
  }
  return out;
}

// The UTF-8 texts of a character vector, held in `storage`.
std::vector<std::string_view> Texts(SEXP vector, std::vector<std::string>& storage) {
  const R_xlen_t count = Rf_xlength(vector);
  storage.clear();
  for (R_xlen_t i = 0; i < count; ++i) {
    storage.emplace_back(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(vector, i)));
  }
  return {storage.begin(), storage.end()};
}

// The fault for the R code to word; `set_entry` is 1-based, NA for none.
SEXP PlanFaultList(const kvo::PlanError& error) {
  cpp11::writable::list fault(
      {cpp11::as_sexp(false), cpp11::as_sexp(std::string(kvo::PlanFaultName(error.fault))),
       cpp11::as_sexp(error.name), cpp11::as_sexp(error.bySet),
       cpp11::as_sexp(std::string(kvo::kInputNames[static_cast<std::size_t>(error.field)])),
       cpp11::as_sexp(error.setEntry ? static_cast<int>(*error.setEntry) + 1 : NA_INTEGER),
       cpp11::as_sexp(std::string(kvo::kInputNames[static_cast<std::size_t>(error.firstField)]))});
  fault.names() = {"ok", "fault", "name", "by_set", "input", "set_entry", "first_input"};
  return fault;
}

// The sex codes as the core reads them: list(words, male, female, male_text, female_text), or
// a fault text. Numbers are checked as numbers; texts (a character vector) as the batch tool
// reads its --sex-codes.
SEXP SexCodesList(SEXP codes) {
  kvo::Expected<kvo::SexCodes, kvo::SexCodesFault> read =
      kvo::Unexpected{kvo::SexCodesFault::kBlank};
  if (TYPEOF(codes) == STRSXP) {
    read = kvo::ReadSexCodes(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(codes, 0)),
                             cpp11::safe[Rf_translateCharUTF8](STRING_ELT(codes, 1)));
  } else {
    const double male = REAL_RO(codes)[0], female = REAL_RO(codes)[1];
    if (const std::optional<kvo::SexCodesFault> fault = kvo::CheckSexCodeNumbers(male, female)) {
      read = kvo::Unexpected{*fault};
    } else {
      read = kvo::NumberSexCodes(male, female);
    }
  }
  if (!read) return cpp11::as_sexp(std::string(kvo::SexCodesFaultText(read.error())));
  cpp11::writable::list result({cpp11::as_sexp(read->words), cpp11::as_sexp(read->male),
                                cpp11::as_sexp(read->female), cpp11::as_sexp(read->folded[0]),
                                cpp11::as_sexp(read->folded[1])});
  result.names() = {"words", "male", "female", "male_text", "female_text"};
  return result;
}

// `read` of each text of a character vector, NA for NA.
template <typename Read>
SEXP TextsToDoubles(SEXP texts, Read read) {
  const R_xlen_t count = Rf_xlength(texts);
  cpp11::writable::doubles values(count);
  for (R_xlen_t i = 0; i < count; ++i) {
    const SEXP text = STRING_ELT(texts, i);
    values[i] = text == NA_STRING ? NA_REAL : read(cpp11::safe[Rf_translateCharUTF8](text));
  }
  return values;
}

// The sex input of each label (NA for missing) under codes given as texts.
SEXP SexLabelValues(SEXP labels, SEXP maleText, SEXP femaleText, SEXP windowRules) {
  // Number codes stay numbers, so that a label "1.0" is the code 1 as in the batch tool.
  const std::string male = cpp11::safe[Rf_translateCharUTF8](STRING_ELT(maleText, 0));
  const std::string female = cpp11::safe[Rf_translateCharUTF8](STRING_ELT(femaleText, 0));
  const kvo::Expected<kvo::SexCodes, kvo::SexCodesFault> read = kvo::ReadSexCodes(male, female);
  const kvo::SexCodes codes =
      read ? *read : kvo::SexCodes{true, 1, 2, {kvo::FoldCase(male), kvo::FoldCase(female)}};
  const bool window = Rf_asLogical(windowRules) == TRUE;
  return TextsToDoubles(
      labels, [&](const char* label) { return kvo::SexLabelValue(label, codes, window); });
}

}  // namespace

extern "C" {

SEXP kvo_report_rows(SEXP columns, SEXP rows, SEXP rules, SEXP threads, SEXP horizons,
                     SEXP parameters) {
  BEGIN_CPP11
  return ReportRows(columns, rows, rules, threads, horizons, parameters);
  END_CPP11
}

SEXP kvo_text_rows(SEXP columns, SEXP rows, SEXP rules, SEXP dec) {
  BEGIN_CPP11
  return TextRows(columns, rows, rules, dec);
  END_CPP11
}

SEXP kvo_sex_codes(SEXP codes) {
  BEGIN_CPP11
  return SexCodesList(codes);
  END_CPP11
}

SEXP kvo_sex_label_values(SEXP labels, SEXP male, SEXP female, SEXP windowRules) {
  BEGIN_CPP11
  return SexLabelValues(labels, male, female, windowRules);
  END_CPP11
}

// The headers for a message about a column that they lack.
SEXP kvo_headers_shown(SEXP headers) {
  BEGIN_CPP11
  std::vector<std::string> storage;
  cpp11::writable::strings shown(1);
  SET_STRING_ELT(shown, 0, Utf8(kvo::HeadersShown(Texts(headers, storage))));
  return shown;
  END_CPP11
}

SEXP kvo_names_a_report_column(SEXP name) {
  BEGIN_CPP11
  return cpp11::as_sexp(
      kvo::NamesAReportColumn(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(name, 0)), false));
  END_CPP11
}

SEXP kvo_average_risk_rows(SEXP age, SEXP female, SEXP rows) {
  BEGIN_CPP11
  return ConvertRows(age, female, rows, kvo::AverageRiskOfAge);
  END_CPP11
}

SEXP kvo_infarct_age_rows(SEXP pct, SEXP female, SEXP rows) {
  BEGIN_CPP11
  return ConvertRows(pct, female, rows, kvo::InfarctAgeOfPercent);
  END_CPP11
}

// The status of one value as an input of the named column: "ok" or why not.
SEXP kvo_input_status(SEXP field, SEXP value, SEXP rules) {
  BEGIN_CPP11
  const auto index = static_cast<std::size_t>(Rf_asInteger(field));
  std::int16_t read = 0;
  const kvo::StatusCode status =
      kvo::ReadInput(static_cast<kvo::InputField>(index), Rf_asReal(value), RulesOf(rules), read);
  cpp11::writable::strings name(1);
  SET_STRING_ELT(name, 0, Utf8(kvo::StatusName(status)));
  return name;
  END_CPP11
}

// The input columns' names, in their order.
SEXP kvo_input_names() {
  BEGIN_CPP11
  cpp11::writable::strings names(static_cast<R_xlen_t>(kInputFieldCount));
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    SET_STRING_ELT(names, static_cast<R_xlen_t>(i), Utf8(kvo::kInputNames[i]));
  }
  return names;
  END_CPP11
}

// The numbers of an input's text cells by the batch tool's rules: NA for missing, the core's
// not-a-number mark for a cell that is no number.
SEXP kvo_cell_numbers(SEXP texts, SEXP field, SEXP decimalComma, SEXP na) {
  BEGIN_CPP11
  std::vector<std::string> moreMissing;
  for (R_xlen_t i = 0; i < Rf_xlength(na); ++i) {
    moreMissing.push_back(kvo::HeaderKey(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(na, i))));
  }
  const kvo::CellTextRules rules{Rf_asLogical(decimalComma) == TRUE, moreMissing};
  const auto input = static_cast<kvo::InputField>(Rf_asInteger(field));
  return TextsToDoubles(texts,
                        [&](const char* text) { return kvo::CellTextValue(text, input, rules); });
  END_CPP11
}

// The cholesterol units: list(names = c("mg/dl", "mmol/l"), mmol = a logical named by every
// spelling taken, TRUE for mmol/l).
SEXP kvo_chol_units() {
  BEGIN_CPP11
  cpp11::writable::strings names(static_cast<R_xlen_t>(kvo::kCholUnitNames.size()));
  for (std::size_t i = 0; i < kvo::kCholUnitNames.size(); ++i) {
    SET_STRING_ELT(names, static_cast<R_xlen_t>(i), Utf8(kvo::kCholUnitNames[i]));
  }
  const auto count = static_cast<R_xlen_t>(kvo::kCholUnitSpellings.size());
  cpp11::writable::logicals mmol(count);
  cpp11::writable::strings spellings(count);
  for (R_xlen_t i = 0; i < count; ++i) {
    const kvo::CholUnitSpelling& spelling = kvo::kCholUnitSpellings[static_cast<std::size_t>(i)];
    SET_STRING_ELT(spellings, i, Utf8(spelling.text));
    mmol[i] = spelling.unit == kvo::CholUnit::kMmolPerL ? TRUE : FALSE;
  }
  mmol.attr("names") = spellings;
  cpp11::writable::list units({names, mmol});
  units.names() = {"names", "mmol"};
  return units;
  END_CPP11
}

// Where each input comes from: list(ok = TRUE, column, set), 1-based, NA where the other
// gives it; or list(ok = FALSE, fault, name, by_set, input).
SEXP kvo_plan_columns(SEXP headers, SEXP mappedInputs, SEXP mappedHeaders, SEXP setNames) {
  BEGIN_CPP11
  std::vector<std::string> headerTexts, inputTexts, mappedTexts, setTexts;
  const std::vector<std::string_view> header = Texts(headers, headerTexts);
  const std::vector<std::string_view> inputs = Texts(mappedInputs, inputTexts);
  const std::vector<std::string_view> mapped = Texts(mappedHeaders, mappedTexts);
  std::vector<kvo::ColumnMapping> mappings;
  for (std::size_t i = 0; i < inputs.size() && i < mapped.size(); ++i) {
    mappings.push_back({inputs[i], mapped[i]});
  }
  const auto plan = kvo::PlanColumns(header, mappings, Texts(setNames, setTexts));
  if (!plan) return PlanFaultList(plan.error());
  cpp11::writable::integers column(static_cast<R_xlen_t>(kInputFieldCount));
  cpp11::writable::integers set(static_cast<R_xlen_t>(kInputFieldCount));
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const auto at = static_cast<R_xlen_t>(i);
    column[at] = plan->column[i] ? static_cast<int>(*plan->column[i]) + 1 : NA_INTEGER;
    set[at] = plan->set[i] ? static_cast<int>(*plan->set[i]) + 1 : NA_INTEGER;
  }
  cpp11::writable::list result({cpp11::as_sexp(true), column, set});
  result.names() = {"ok", "column", "set"};
  return result;
  END_CPP11
}

// The 1-based column of `headers` that matches `wanted`; none, or NA for two.
SEXP kvo_find_column(SEXP headers, SEXP wanted) {
  BEGIN_CPP11
  std::vector<std::string> headerTexts;
  const auto found = kvo::FindColumn(Texts(headers, headerTexts),
                                     cpp11::safe[Rf_translateCharUTF8](STRING_ELT(wanted, 0)));
  if (!found) return cpp11::as_sexp(NA_INTEGER);
  if (!*found) return cpp11::writable::integers(R_xlen_t{0});
  return cpp11::as_sexp(static_cast<int>(**found) + 1);
  END_CPP11
}

// The validation statistics, in validation.cpp.
SEXP kvo_validate(SEXP risk, SEXP event, SEXP time, SEXP horizon, SEXP group, SEXP count, SEXP mu,
                  SEXP sigma, SEXP extend);
// The threads a call may use at most.
SEXP kvo_max_threads() {
  BEGIN_CPP11
  return cpp11::as_sexp(static_cast<int>(kvo::kMaxThreads));
  END_CPP11
}

// Each horizon's column name, NA where a value is no horizon (not a positive number of years).
SEXP kvo_horizon_names(SEXP years) {
  BEGIN_CPP11
  const std::span<const double> horizons = DoublesOf(years);
  cpp11::writable::strings names(static_cast<R_xlen_t>(horizons.size()));
  for (std::size_t h = 0; h < horizons.size(); ++h) {
    SET_STRING_ELT(
        names, static_cast<R_xlen_t>(h),
        kvo::IsHorizon(horizons[h]) ? Utf8(kvo::HorizonColumnName(horizons[h])) : NA_STRING);
  }
  return names;
  END_CPP11
}

// The warning for horizons outside the years the equation was fitted on, "" for none.
SEXP kvo_horizons_outside_fit(SEXP years) {
  BEGIN_CPP11
  cpp11::writable::strings text(1);
  SET_STRING_ELT(text, 0, Utf8(kvo::HorizonsOutsideFitText(DoublesOf(years))));
  return text;
  END_CPP11
}

// How many rows of `bits` (each row's RowWarning bits) raised each warning, named as
// kvo_report_rows names its counts.
SEXP kvo_row_warning_counts(SEXP bits) {
  BEGIN_CPP11
  const Rbyte* const row = RAW(bits);
  cpp11::writable::doubles counts(static_cast<R_xlen_t>(kvo::kRowWarningCount));
  cpp11::writable::strings names(static_cast<R_xlen_t>(kvo::kRowWarningCount));
  for (std::size_t w = 0; w < kvo::kRowWarningCount; ++w) {
    double count = 0;
    for (R_xlen_t r = 0; r < Rf_xlength(bits); ++r) count += (row[r] & kvo::kRowWarnings[w]) != 0;
    counts[static_cast<R_xlen_t>(w)] = count;
    SET_STRING_ELT(names, static_cast<R_xlen_t>(w), Utf8(kvo::kRowWarningNames[w]));
  }
  counts.attr("names") = names;
  return counts;
  END_CPP11
}

// Each warning's line for its count of rows, in the order of kvo_report_rows' counts.
SEXP kvo_row_warning_lines(SEXP counts) {
  BEGIN_CPP11
  const std::span<const double> rows = DoublesOf(counts);
  cpp11::writable::strings lines(static_cast<R_xlen_t>(kvo::kRowWarningCount));
  for (std::size_t w = 0; w < kvo::kRowWarningCount && w < rows.size(); ++w) {
    SET_STRING_ELT(
        lines, static_cast<R_xlen_t>(w),
        Utf8(kvo::RowWarningLine(kvo::kRowWarnings[w], static_cast<std::uint64_t>(rows[w]))));
  }
  return lines;
  END_CPP11
}

// The core's known answers as this build computes them: "" when they hold, else why not.
SEXP kvo_self_check() {
  BEGIN_CPP11
  cpp11::writable::strings text(1);
  SET_STRING_ELT(text, 0, Utf8(kvo::SelfCheck()));
  return text;
  END_CPP11
}

static const R_CallMethodDef kCallMethods[] = {
    {"kvo_report_rows", reinterpret_cast<DL_FUNC>(&kvo_report_rows), 6},
    {"kvo_text_rows", reinterpret_cast<DL_FUNC>(&kvo_text_rows), 4},
    {"kvo_sex_codes", reinterpret_cast<DL_FUNC>(&kvo_sex_codes), 1},
    {"kvo_sex_label_values", reinterpret_cast<DL_FUNC>(&kvo_sex_label_values), 4},
    {"kvo_headers_shown", reinterpret_cast<DL_FUNC>(&kvo_headers_shown), 1},
    {"kvo_names_a_report_column", reinterpret_cast<DL_FUNC>(&kvo_names_a_report_column), 1},
    {"kvo_average_risk_rows", reinterpret_cast<DL_FUNC>(&kvo_average_risk_rows), 3},
    {"kvo_infarct_age_rows", reinterpret_cast<DL_FUNC>(&kvo_infarct_age_rows), 3},
    {"kvo_input_status", reinterpret_cast<DL_FUNC>(&kvo_input_status), 3},
    {"kvo_input_names", reinterpret_cast<DL_FUNC>(&kvo_input_names), 0},
    {"kvo_chol_units", reinterpret_cast<DL_FUNC>(&kvo_chol_units), 0},
    {"kvo_cell_numbers", reinterpret_cast<DL_FUNC>(&kvo_cell_numbers), 4},
    {"kvo_plan_columns", reinterpret_cast<DL_FUNC>(&kvo_plan_columns), 4},
    {"kvo_find_column", reinterpret_cast<DL_FUNC>(&kvo_find_column), 2},
    {"kvo_validate", reinterpret_cast<DL_FUNC>(&kvo_validate), 9},
    {"kvo_max_threads", reinterpret_cast<DL_FUNC>(&kvo_max_threads), 0},
    {"kvo_horizon_names", reinterpret_cast<DL_FUNC>(&kvo_horizon_names), 1},
    {"kvo_horizons_outside_fit", reinterpret_cast<DL_FUNC>(&kvo_horizons_outside_fit), 1},
    {"kvo_row_warning_lines", reinterpret_cast<DL_FUNC>(&kvo_row_warning_lines), 1},
    {"kvo_row_warning_counts", reinterpret_cast<DL_FUNC>(&kvo_row_warning_counts), 1},
    {"kvo_self_check", reinterpret_cast<DL_FUNC>(&kvo_self_check), 0},
    {nullptr, nullptr, 0}};

void R_init_rizikoinfarktu(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, kCallMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}

}  // extern "C"
