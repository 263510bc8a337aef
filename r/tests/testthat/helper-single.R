# The single-precision number nearest to `x`, as a double: the results hold exactly these.
single <- function(x) readBin(writeBin(as.double(x), raw(), size = 4L), "double", size = 4L,
                              n = length(x))

# The window's default inputs; the paper's woman is the same with sex 2.
defaults <- list(age = 55, sex = 1, tc = 240, hdl = 45, smoking = 1, sbp = 130, diabetes = 0,
                 lvh = 0)

report_with <- function(..., .rules = list()) {
  do.call(kvo_report, c(utils::modifyList(defaults, list(...)), .rules))
}

# `expr` with the option rizikoinfarktu.threads set to `threads`.
withr_options <- function(threads, expr) {
  old <- options(rizikoinfarktu.threads = threads)
  on.exit(options(old))
  expr
}
