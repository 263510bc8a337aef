#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/report_row.h"

#include <algorithm>
#include <limits>

namespace kvo {

RowReport ReportInputs(const RiskInputs& inputs, const InputRules& rules) noexcept {
  RowReport row;
  row.inputs = inputs;
  row.warnings = RowWarningsOf(inputs, rules.cholUnit);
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

}  // namespace kvo
