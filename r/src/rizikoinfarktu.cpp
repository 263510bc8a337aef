// The R entry points: R vectors in, the core's row functions per block, R vectors out. Every
// rule (reading, statuses, values, texts, column names) is the core's; the R code checks the
// caller's arguments and recycles nothing itself beyond passing a length-1 column.

#if defined(__FAST_MATH__)
#error "the core's results are fixed to the last bit: compile without -ffast-math"
#endif

#include <R_ext/Rdynload.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#define CPP11_PARTIAL
#include "cpp11.hpp"
#include "cpp11/declarations.hpp"

#include "infarct_age_window/age_conversions.h"
#include "main_window/risk_report.h"
#include "model/column_plan.h"
#include "model/folded_text.h"
#include "model/report_row.h"

namespace {

using kvo::kInputFieldCount;
using kvo::kRowValueCount;

// Rows per call of the core's block function: its buffers stay in the cache.
constexpr std::size_t kBlockRows = 1024;

std::span<const double> DoublesOf(SEXP column) {
  return {REAL_RO(column), static_cast<std::size_t>(Rf_xlength(column))};
}

// An input column as R holds it: doubles, or integers and logicals (NA_INTEGER for NA), read
// where they are instead of being copied into doubles first.
struct InputColumn {
  const double* doubles = nullptr;
  const int* integers = nullptr;
  std::size_t size = 0;

  double At(std::size_t row) const {
    const std::size_t i = size == 1 ? 0 : row;
    if (doubles != nullptr) return doubles[i];
    if (integers[i] == NA_INTEGER) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(integers[i]);
  }
};
using InputColumns = std::array<InputColumn, kInputFieldCount>;

// The columns' data pointers, taken once here: R may not be called from the worker threads.
InputColumns InputColumnsOf(SEXP columns) {
  InputColumns inputs;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const SEXP column = VECTOR_ELT(columns, static_cast<R_xlen_t>(i));
    inputs[i].size = static_cast<std::size_t>(Rf_xlength(column));
    if (TYPEOF(column) == REALSXP) {
      inputs[i].doubles = REAL_RO(column);
    } else {
      inputs[i].integers = TYPEOF(column) == LGLSXP ? LOGICAL_RO(column) : INTEGER_RO(column);
    }
  }
  return inputs;
}

// Rows [first, first + rows) of a column as doubles: the column's own memory when it holds
// doubles, else converted into `buffer`.
std::span<const double> BlockOf(const InputColumn& column, std::size_t first, std::size_t rows,
                                std::span<double> buffer) {
  if (column.size == 1) rows = 1;
  if (column.doubles != nullptr) return {column.doubles + (column.size == 1 ? 0 : first), rows};
  for (std::size_t r = 0; r < rows; ++r) buffer[r] = column.At(first + r);
  return buffer.first(rows);
}

double At(std::span<const double> column, std::size_t row) {
  return column[column.size() == 1 ? 0 : row];
}

// `rules` is list(mmol, window_rules, male_code, female_code), checked by the R code.
kvo::InputRules RulesOf(SEXP rules) {
  kvo::InputRules r;
  r.cholUnit =
      Rf_asLogical(VECTOR_ELT(rules, 0)) == TRUE ? kvo::CholUnit::MmolPerL : kvo::CholUnit::MgPerDl;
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

double ToR(float value) {
  return std::isnan(value) ? NA_REAL : static_cast<double>(value);
}

// Where the report of a range of rows goes: a status code and ten doubles per row.
struct ReportOutput {
  int* status;
  std::array<double*, kRowValueCount> values;
};

// The rows [first, last) through the core's block function, into R's vectors. Touches no R
// object, so that several threads can run it on their own ranges.
void ReportRange(const InputColumns& inputs, const kvo::InputRules& rules, std::size_t first,
                 std::size_t last, const ReportOutput& out) noexcept {
  std::array<std::array<double, kBlockRows>, kInputFieldCount> inputBlock;
  std::array<kvo::StatusCode, kBlockRows> statusBlock;
  std::array<std::array<float, kBlockRows>, kRowValueCount> valueBlock;
  for (; first < last; first += kBlockRows) {
    kvo::RowBlock block;
    block.rows = std::min(kBlockRows, last - first);
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      block.inputs[i] = BlockOf(inputs[i], first, block.rows, inputBlock[i]);
    }
    block.status = std::span(statusBlock).first(block.rows);
    for (std::size_t k = 0; k < kRowValueCount; ++k) {
      block.values[k] = std::span(valueBlock[k]).first(block.rows);
    }
    kvo::ReportRows(block, rules);
    for (std::size_t r = 0; r < block.rows; ++r) out.status[first + r] = statusBlock[r] + 1;
    for (std::size_t k = 0; k < kRowValueCount; ++k) {
      double* const column = out.values[k] + first;
      for (std::size_t r = 0; r < block.rows; ++r) column[r] = ToR(valueBlock[k][r]);
    }
  }
}

// Fewer rows than this per thread are not worth a thread.
constexpr std::size_t kRowsPerThread = 50000;

SEXP ReportRows(SEXP columns, SEXP rowCount, SEXP rules, SEXP threadCount) {
  const auto rows = static_cast<std::size_t>(Rf_asReal(rowCount));
  const InputColumns inputs = InputColumnsOf(columns);
  const kvo::InputRules inputRules = RulesOf(rules);

  cpp11::writable::integers status = StatusFactor(static_cast<R_xlen_t>(rows));
  cpp11::writable::list out(static_cast<R_xlen_t>(1 + kRowValueCount));
  cpp11::writable::strings names(static_cast<R_xlen_t>(1 + kRowValueCount));
  ReportOutput output{INTEGER(status), {}};
  SET_STRING_ELT(names, 0, Utf8("status"));
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    cpp11::writable::doubles column(static_cast<R_xlen_t>(rows));
    output.values[k] = REAL(column);
    out[static_cast<R_xlen_t>(1 + k)] = column;
    SET_STRING_ELT(names, static_cast<R_xlen_t>(1 + k), Utf8(kvo::kValueNames[k]));
  }

  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(1, Rf_asInteger(threadCount))),
                            rows / kRowsPerThread),
      1, 64);
  {
    std::vector<std::jthread> workers;
    const std::size_t share = (rows + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
      workers.emplace_back(ReportRange, std::cref(inputs), std::cref(inputRules), t * share,
                           std::min(rows, (t + 1) * share), std::cref(output));
    }
    ReportRange(inputs, inputRules, 0, std::min(rows, share), output);
  }  // the workers join here
  out[0] = status;
  out.attr("names") = names;
  return out;
}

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
    for (std::size_t i = 0; i < kInputFieldCount; ++i) row[i] = inputs[i].At(r);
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
       cpp11::as_sexp(error.setEntry ? static_cast<int>(*error.setEntry) + 1 : NA_INTEGER)});
  fault.names() = {"ok", "fault", "name", "by_set", "input", "set_entry"};
  return fault;
}

// The sex codes as the core reads them: list(words, male, female, male_text, female_text), or
// a fault text. Numbers are checked as numbers; texts (a character vector) as the batch tool
// reads its --sex-codes.
SEXP SexCodesList(SEXP codes) {
  kvo::Expected<kvo::SexCodes, kvo::SexCodesFault> read = kvo::Unexpected{kvo::SexCodesFault::Blank};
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

// The sex input of each label (NA for missing) under codes given as texts.
SEXP SexLabelValues(SEXP labels, SEXP maleText, SEXP femaleText, SEXP windowRules) {
  kvo::SexCodes codes;
  codes.words = true;
  codes.folded = {kvo::FoldCase(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(maleText, 0))),
                  kvo::FoldCase(cpp11::safe[Rf_translateCharUTF8](STRING_ELT(femaleText, 0)))};
  const bool window = Rf_asLogical(windowRules) == TRUE;
  const R_xlen_t count = Rf_xlength(labels);
  cpp11::writable::doubles values(count);
  for (R_xlen_t i = 0; i < count; ++i) {
    const SEXP label = STRING_ELT(labels, i);
    values[i] = label == NA_STRING
                    ? NA_REAL
                    : kvo::SexLabelValue(cpp11::safe[Rf_translateCharUTF8](label), codes, window);
  }
  return values;
}

}  // namespace

extern "C" {

SEXP kvo_report_rows(SEXP columns, SEXP rows, SEXP rules, SEXP threads) {
  BEGIN_CPP11
  return ReportRows(columns, rows, rules, threads);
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
SEXP kvo_validate(SEXP risk, SEXP event, SEXP time, SEXP horizon, SEXP group, SEXP count);

static const R_CallMethodDef kCallMethods[] = {
    {"kvo_report_rows", reinterpret_cast<DL_FUNC>(&kvo_report_rows), 4},
    {"kvo_text_rows", reinterpret_cast<DL_FUNC>(&kvo_text_rows), 4},
    {"kvo_sex_codes", reinterpret_cast<DL_FUNC>(&kvo_sex_codes), 1},
    {"kvo_sex_label_values", reinterpret_cast<DL_FUNC>(&kvo_sex_label_values), 4},
    {"kvo_headers_shown", reinterpret_cast<DL_FUNC>(&kvo_headers_shown), 1},
    {"kvo_names_a_report_column", reinterpret_cast<DL_FUNC>(&kvo_names_a_report_column), 1},
    {"kvo_average_risk_rows", reinterpret_cast<DL_FUNC>(&kvo_average_risk_rows), 3},
    {"kvo_infarct_age_rows", reinterpret_cast<DL_FUNC>(&kvo_infarct_age_rows), 3},
    {"kvo_input_status", reinterpret_cast<DL_FUNC>(&kvo_input_status), 3},
    {"kvo_input_names", reinterpret_cast<DL_FUNC>(&kvo_input_names), 0},
    {"kvo_plan_columns", reinterpret_cast<DL_FUNC>(&kvo_plan_columns), 4},
    {"kvo_find_column", reinterpret_cast<DL_FUNC>(&kvo_find_column), 2},
    {"kvo_validate", reinterpret_cast<DL_FUNC>(&kvo_validate), 6},
    {nullptr, nullptr, 0}};

void R_init_rizikoinfarktu(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, kCallMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}

}  // extern "C"
