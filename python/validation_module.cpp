// The compiled validation statistics for Python: float64 arrays to the core, a dict of figures
// back. The checks and every number are the core's; the package's Python code words the faults.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "validation/cohort_validation.h"

namespace py = pybind11;

namespace kvo::python {
namespace {

namespace v = kvo::validation;

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Borrows the array's buffer without copying. The c_style and forcecast flags make pybind11 hand
// over a contiguous float64 array, converting at the call if needed, so the span stays valid as
// long as that argument lives.
std::span<const double> SpanOf(const Doubles& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

// Turns the per-group rows into one float64 array per field. The integer counts are cast to double
// so that every column has the same dtype. No groups gives empty arrays.
py::dict TableOf(const std::vector<v::GroupRow>& groups) {
  std::vector<double> n, events, expected, observed, lower, upper;
  for (const v::GroupRow& g : groups) {
    n.push_back(static_cast<double>(g.n));
    events.push_back(static_cast<double>(g.events));
    expected.push_back(g.expected);
    observed.push_back(g.observed);
    lower.push_back(g.lowerObserved);
    upper.push_back(g.upperObserved);
  }
  const auto array = [](const std::vector<double>& x) {
    // Constructing array_t from a size and a pointer, with no base object, copies the data. The
    // local vectors can therefore be freed when TableOf returns.
    return py::array_t<double>(x.size(), x.data());
  };
  py::dict table;
  table["n"] = array(n);
  table["events"] = array(events);
  table["expected"] = array(expected);
  table["observed"] = array(observed);
  table["observed_lower"] = array(lower);
  table["observed_upper"] = array(upper);
  return table;
}

// Flattens the core's Result into a dict keyed by the names the package's Python code reads.
// Nested structs such as poisson, gof, dn and royston become prefixed flat keys.
py::dict ResultOf(const v::Result& r) {
  py::dict out;
  out["fault"] = v::FaultName(r.fault);
  out["fault_row"] = r.faultRow;
  out["dropped"] = r.droppedRisk;
  out["curve"] = r.hasCurve;
  out["competing"] = r.competing;
  out["n"] = r.overall.n;
  out["events"] = r.overall.events;
  out["at_risk"] = r.atRisk;
  out["censored_before"] = r.censoredBefore;
  out["observed"] = r.overall.risk;
  out["observed_lower"] = r.overall.lower;
  out["observed_upper"] = r.overall.upper;
  out["expected"] = r.expected;
  out["oe"] = r.oe;
  out["oe_lower"] = r.oeLower;
  out["oe_upper"] = r.oeUpper;
  out["intercept"] = r.intercept;
  out["citl"] = r.poisson.citl;
  out["citl_se"] = r.poisson.citlSe;
  out["slope"] = r.poisson.slope;
  out["slope_se"] = r.poisson.slopeSe;
  out["cox_slope"] = r.coxSlope;
  out["cox_slope_se"] = r.coxSlopeSe;
  out["cox_slope_left_out"] = r.coxSlopeLeftOut;
  out["gof_chisq"] = r.gof.chisq;
  out["gof_df"] = r.gof.df;
  out["gof_p"] = r.gof.p;
  out["gof_nan_group"] = r.gof.nanGroup;
  out["dn_chisq"] = r.dn.chisq;
  out["dn_df"] = r.dn.df;
  out["dn_p"] = r.dn.p;
  out["dn_nan_group"] = r.dn.nanGroup;
  out["c"] = r.c;
  out["c_lower"] = r.cLower;
  out["c_upper"] = r.cUpper;
  out["c_se"] = r.cSe;
  out["royston_d"] = r.royston.d;
  out["royston_d_se"] = r.royston.se;
  out["r2_d"] = r.royston.r2;
  out["auc"] = r.scores.auc;
  out["brier"] = r.scores.brier;
  out["ipa"] = r.scores.ipa;
  // Derived here rather than by the core, from the same threshold the module exports as
  // FEW_EVENTS.
  out["few_events"] = r.overall.events < v::kFewEvents;
  out["table"] = TableOf(r.groups);
  return out;
}

using Groups = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// group is None for `count` quantile groups, else each row's group among `count` (any value
// where the risk is missing); mu and sigma are None without the equation's curve.
py::dict Validate(const Doubles& risk, const Doubles& event, const Doubles& time, double horizon,
                  std::optional<Groups> group, std::size_t count, std::optional<Doubles> mu,
                  std::optional<Doubles> sigma, bool extend) {
  const auto n = risk.size();
  if (event.size() != n || time.size() != n || (mu && mu->size() != n) ||
      (sigma && sigma->size() != n) || mu.has_value() != sigma.has_value()) {
    throw py::value_error("risk, event, time, mu and sigma differ in length");
  }
  // These spans point straight into the argument arrays, which outlive the core's call below.
  v::Input input{.risk = SpanOf(risk),
                 .event = SpanOf(event),
                 .time = SpanOf(time),
                 .horizon = horizon,
                 .extend = extend};
  if (mu) {
    input.mu = SpanOf(*mu);
    input.sigma = SpanOf(*sigma);
  }
  v::Result result;
  // The GIL is released only around the core's call, which reads plain spans and no Python object.
  // The release scope closes before ResultOf, which builds Python objects and needs the GIL again.
  if (!group) {
    py::gil_scoped_release release;
    result = v::Validate(input, count);
  } else {
    if (group->size() != n) throw py::value_error("groups differ in length");
    // Group labels are copied into size_t while the GIL is still held, because the core takes a
    // vector of std::size_t rather than int64.
    std::vector<std::size_t> groupOf(static_cast<std::size_t>(group->size()));
    for (std::size_t i = 0; i < groupOf.size(); ++i) {
      groupOf[i] = static_cast<std::size_t>(group->data()[i]);
    }
    py::gil_scoped_release release;
    result = v::ValidateByGroup(input, groupOf, count);
  }
  return ResultOf(result);
}

}  // namespace
}  // namespace kvo::python

// Every argument is required by keyword and none has a default. The Python caller passes None
// explicitly for group, mu and sigma when they are absent.
PYBIND11_MODULE(_validation, m) {
  m.doc() = "The validation statistics of riziko_infarktu's compiled core.";
  m.def("validate", &kvo::python::Validate, py::arg("risk"), py::arg("event"), py::arg("time"),
        py::arg("horizon"), py::arg("group"), py::arg("count"), py::arg("mu"), py::arg("sigma"),
        py::arg("extend"));
  m.attr("FEW_EVENTS") = kvo::validation::kFewEvents;
  m.attr("VERSION") = KVO_VERSION;
}
