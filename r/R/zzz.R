# The core's known answers, checked once when the package loads: a build whose compiler flags
# changed a floating-point result refuses to load rather than give other numbers.
.onLoad <- function(libname, pkgname) {
  problem <- .Call(C_kvo_self_check)
  if (nzchar(problem)) stop(problem, call. = FALSE)
}
