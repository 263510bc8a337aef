// The correctly rounded results of MPFR, made to behave as binary64: 53 bits, the exponent range
// of doubles with subnormals, rounding to nearest. For the tests and the full check only.
#pragma once

#include <mpfr.h>

#include "model/correctly_rounded.h"

namespace kvo::reference {

class Binary64 {
 public:
  Binary64() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, x_, y_, base_, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(base_, static_cast<double>(kPowBase), MPFR_RNDN);
  }
  ~Binary64() { mpfr_clears(x_, y_, base_, static_cast<mpfr_ptr>(nullptr)); }
  Binary64(const Binary64&) = delete;
  Binary64& operator=(const Binary64&) = delete;

  double Log(double x) {
    return Apply(x, [](mpfr_ptr y, mpfr_srcptr a) { return mpfr_log(y, a, MPFR_RNDN); });
  }
  double Exp(double x) {
    return Apply(x, [](mpfr_ptr y, mpfr_srcptr a) { return mpfr_exp(y, a, MPFR_RNDN); });
  }
  double BasePow(double u) {
    mpfr_set_d(x_, u, MPFR_RNDN);
    return Finish(mpfr_pow(y_, base_, x_, MPFR_RNDN));
  }

 private:
  template <typename Function>
  double Apply(double x, Function function) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    return Finish(function(y_, x_));
  }
  double Finish(int inexact) {
    mpfr_subnormalize(y_, mpfr_check_range(y_, inexact, MPFR_RNDN), MPFR_RNDN);
    return mpfr_get_d(y_, MPFR_RNDN);
  }
  mpfr_t x_, y_, base_;
};

}  // namespace kvo::reference
