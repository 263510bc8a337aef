// The R entry point of the validation statistics: R vectors in, the core's figures out. The
// checks and every number are the core's; R words the faults.

#include <R.h>
#include <Rinternals.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "validation/cohort_validation.h"

namespace {

namespace v = kvo::validation;

// Views the R vector's own doubles in place, with no copy, so the span is only good while the R
// object lives. The caller must pass a double vector, since REAL reads numeric storage only.
std::span<const double> DoublesOf(SEXP x) {
  return {REAL(x), static_cast<std::size_t>(Rf_xlength(x))};
}

// A named list of R values, filled in order.
class NamedList {
 public:
  // Both allocations are PROTECTed here and stay on R's protection stack until Done pops them. Any
  // PROTECT made after construction must be undone before Done, or Done would release the wrong
  // objects.
  explicit NamedList(std::size_t size)
      : list_(PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(size)))),
        names_(PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(size)))) {}
  // Fills slot next_ of both the list and its names. The caller must not make more Adds than the
  // size given at construction. An unprotected value is safe here because SET_VECTOR_ELT links it
  // into the protected list before Rf_mkChar allocates.
  void Add(const char* name, SEXP value) {
    SET_VECTOR_ELT(list_, next_, value);
    SET_STRING_ELT(names_, next_, Rf_mkChar(name));
    ++next_;
  }
  // The scalar is allocated and stored at once, with no allocation in between, so it needs no
  // PROTECT of its own.
  void Add(const char* name, double value) { Add(name, Rf_ScalarReal(value)); }
  // Names are attached only now, once every slot is filled. The UNPROTECT(2) releases exactly this
  // object's two allocations, so the returned list is unprotected and the caller must protect it
  // before its next allocation.
  SEXP Done() {
    Rf_setAttrib(list_, R_NamesSymbol, names_);
    UNPROTECT(2);
    return list_;
  }

 private:
  // The list and its names vector. Both have the constructor's size, and entry i of one names
  // entry i of the other.
  SEXP list_, names_;
  // Index of the next slot to fill, shared by the list and its names.
  R_xlen_t next_ = 0;
};

// Builds one R double column with a value per group, read by `field`. The cast lets count fields
// and real fields share the same column type. The column comes back unprotected, so it must be
// stored into a protected list before anything else allocates.
template <typename Field>
SEXP GroupColumn(const std::vector<v::GroupRow>& groups, Field field) {
  SEXP column = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(groups.size()));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    REAL(column)[g] = static_cast<double>(field(groups[g]));
  }
  return column;
}

// The group table is finished first and then PROTECTed on its own, because the 44-slot list
// allocates many scalars before the table is stored in it. The protection order is: the table's
// two allocations, released by its Done; then the table; then out's two, released by out.Done;
// then the final UNPROTECT(1). The sizes 6 and 44 must equal the number of Adds made to each list.
SEXP ResultList(const v::Result& r) {
  NamedList table(6);
  table.Add("n", GroupColumn(r.groups, [](const v::GroupRow& g) { return g.n; }));
  table.Add("events", GroupColumn(r.groups, [](const v::GroupRow& g) { return g.events; }));
  table.Add("expected", GroupColumn(r.groups, [](const v::GroupRow& g) { return g.expected; }));
  table.Add("observed", GroupColumn(r.groups, [](const v::GroupRow& g) { return g.observed; }));
  table.Add("observed_lower",
            GroupColumn(r.groups, [](const v::GroupRow& g) { return g.lowerObserved; }));
  table.Add("observed_upper",
            GroupColumn(r.groups, [](const v::GroupRow& g) { return g.upperObserved; }));
  SEXP groups = PROTECT(table.Done());
  NamedList out(44);
  out.Add("fault", Rf_mkString(v::FaultName(r.fault)));
  // The core's rows are 0-based, and the +1 turns them into R's 1-based indices. For example,
  // faultRow 0 becomes 1.
  out.Add("fault_row", static_cast<double>(r.faultRow) + 1);
  out.Add("dropped", static_cast<double>(r.droppedRisk));
  out.Add("n", static_cast<double>(r.overall.n));
  out.Add("events", static_cast<double>(r.overall.events));
  out.Add("at_risk", static_cast<double>(r.atRisk));
  out.Add("censored_before", static_cast<double>(r.censoredBefore));
  out.Add("observed", r.overall.risk);
  out.Add("observed_lower", r.overall.lower);
  out.Add("observed_upper", r.overall.upper);
  out.Add("expected", r.expected);
  out.Add("oe", r.oe);
  out.Add("oe_lower", r.oeLower);
  out.Add("oe_upper", r.oeUpper);
  out.Add("intercept", r.intercept);
  out.Add("citl", r.poisson.citl);
  out.Add("citl_se", r.poisson.citlSe);
  out.Add("slope", r.poisson.slope);
  out.Add("slope_se", r.poisson.slopeSe);
  out.Add("cox_slope", r.coxSlope);
  out.Add("cox_slope_se", r.coxSlopeSe);
  out.Add("cox_slope_left_out", static_cast<double>(r.coxSlopeLeftOut));
  out.Add("gof_chisq", r.gof.chisq);
  out.Add("gof_df", static_cast<double>(r.gof.df));
  out.Add("gof_p", r.gof.p);
  // The same 0-to-1-based shift as for the fault row. It applies likewise to dn_nan_group.
  out.Add("gof_nan_group", static_cast<double>(r.gof.nanGroup) + 1);
  out.Add("dn_chisq", r.dn.chisq);
  out.Add("dn_df", static_cast<double>(r.dn.df));
  out.Add("dn_p", r.dn.p);
  out.Add("dn_nan_group", static_cast<double>(r.dn.nanGroup) + 1);
  out.Add("c", r.c);
  out.Add("c_lower", r.cLower);
  out.Add("c_upper", r.cUpper);
  out.Add("c_se", r.cSe);
  out.Add("royston_d", r.royston.d);
  out.Add("royston_d_se", r.royston.se);
  out.Add("r2_d", r.royston.r2);
  out.Add("auc", r.scores.auc);
  out.Add("brier", r.scores.brier);
  out.Add("ipa", r.scores.ipa);
  out.Add("curve", Rf_ScalarLogical(r.hasCurve));
  out.Add("competing", Rf_ScalarLogical(r.competing));
  // This flag is computed here rather than by the core: the overall event count is compared with
  // kFewEvents.
  out.Add("few_events", Rf_ScalarLogical(r.overall.events < v::kFewEvents));
  out.Add("table", groups);
  SEXP list = out.Done();
  UNPROTECT(1);
  return list;
}

}  // namespace

extern "C" {

// risk, event and time are doubles of one length, and mu and sigma too or NULL without the
// equation's curve; group is NULL for `count` quantile groups, else the 0-based group of each
// row among `count` (any value where the risk is missing).
SEXP kvo_validate(SEXP risk, SEXP event, SEXP time, SEXP horizon, SEXP group, SEXP count, SEXP mu,
                  SEXP sigma, SEXP extend) {
  // Declared outside the try block so it survives it. If the core throws, Rf_error leaves before
  // this result is used.
  v::Result result;
  std::string failure;
  // The try block catches C++ exceptions from building the input and from the core, so they never
  // unwind across the extern "C" boundary into R.
  try {
    v::Input input{.risk = DoublesOf(risk),
                   .event = DoublesOf(event),
                   .time = DoublesOf(time),
                   .horizon = Rf_asReal(horizon),
                   .extend = Rf_asLogical(extend) == TRUE};
    if (!Rf_isNull(mu)) {
      input.mu = DoublesOf(mu);
      input.sigma = DoublesOf(sigma);
    }
    // `count` arrives as an R number, and Rf_asReal accepts either an integer or a double. For
    // example, 10 gives ten groups.
    const auto groupCount = static_cast<std::size_t>(Rf_asReal(count));
    if (Rf_isNull(group)) {
      result = v::Validate(input, groupCount);
    } else {
      // `group` is read as an integer vector of the same length as the rows.
      const std::size_t n = static_cast<std::size_t>(Rf_xlength(group));
      std::vector<std::size_t> groupOf(n);
      for (std::size_t i = 0; i < n; ++i) {
        const int g = INTEGER(group)[i];
        // An NA group is mapped to groupCount, one past the last valid group. For example, with
        // count 10 an NA row gets 10.
        groupOf[i] = g == NA_INTEGER ? groupCount : static_cast<std::size_t>(g);
      }
      result = v::ValidateByGroup(input, groupOf, groupCount);
    }
  } catch (const std::exception& e) {
    // The message is copied while the exception still exists, so it is still available for the
    // Rf_error call after the catch block.
    failure = e.what();
  }
  // R's error jumps over C++ destructors: raised only once they have run.
  if (!failure.empty()) Rf_error("validation failed: %s", failure.c_str());
  return ResultList(result);
}

}  // extern "C"
