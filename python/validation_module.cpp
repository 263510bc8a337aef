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

std::span<const double> SpanOf(const Doubles& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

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

py::dict ResultOf(const v::Result& r) {
  py::dict out;
  out["fault"] = v::FaultName(r.fault);
  out["fault_row"] = r.faultRow;
  out["dropped"] = r.droppedRisk;
  out["n"] = r.overall.n;
  out["events"] = r.overall.events;
  out["observed"] = r.overall.risk;
  out["observed_lower"] = r.overall.lower;
  out["observed_upper"] = r.overall.upper;
  out["expected"] = r.expected;
  out["oe"] = r.oe;
  out["oe_lower"] = r.oeLower;
  out["oe_upper"] = r.oeUpper;
  out["c"] = r.c;
  out["c_lower"] = r.cLower;
  out["c_upper"] = r.cUpper;
  out["c_se"] = r.cSe;
  out["dn_chisq"] = r.dnChisq;
  out["dn_df"] = r.dnDf;
  out["dn_p"] = r.dnP;
  out["slope"] = r.slope;
  out["slope_se"] = r.slopeSe;
  out["intercept"] = r.intercept;
  out["few_events"] = r.overall.events < v::kFewEvents;
  out["table"] = TableOf(r.groups);
  return out;
}

// group is None for `count` quantile groups, else each row's group among `count`.
py::dict Validate(
    const Doubles& risk, const Doubles& event, const Doubles& time, double horizon,
    std::optional<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>> group,
    std::size_t count) {
  if (event.size() != risk.size() || time.size() != risk.size()) {
    throw py::value_error("risk, event and time differ in length");
  }
  v::Result result;
  if (!group) {
    py::gil_scoped_release release;
    result = v::Validate(SpanOf(risk), SpanOf(event), SpanOf(time), horizon, count);
  } else {
    if (group->size() != risk.size()) throw py::value_error("groups differ in length");
    std::vector<std::size_t> groupOf(static_cast<std::size_t>(group->size()));
    for (std::size_t i = 0; i < groupOf.size(); ++i) {
      groupOf[i] = static_cast<std::size_t>(group->data()[i]);
    }
    py::gil_scoped_release release;
    result = v::ValidateByGroup(SpanOf(risk), SpanOf(event), SpanOf(time), horizon, groupOf, count);
  }
  return ResultOf(result);
}

}  // namespace
}  // namespace kvo::python

PYBIND11_MODULE(_validation, m) {
  m.doc() = "The validation statistics of riziko_infarktu's compiled core.";
  m.def("validate", &kvo::python::Validate, py::arg("risk"), py::arg("event"), py::arg("time"),
        py::arg("horizon"), py::arg("group"), py::arg("count"));
  m.attr("FEW_EVENTS") = kvo::validation::kFewEvents;
  m.attr("VERSION") = KVO_VERSION;
}
