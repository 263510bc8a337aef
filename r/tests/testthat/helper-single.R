# The single-precision number nearest to `x`, as a double: the results hold exactly these.
single <- function(x) readBin(writeBin(as.double(x), raw(), size = 4L), "double", size = 4L,
                              n = length(x))

# The window's default inputs; the paper's woman is the same with sex 2.
defaults <- list(age = 55, sex = 1, tc = 240, hdl = 45, smoking = 1, sbp = 130, diabetes = 0,
                 lvh = 0)

report_with <- function(..., .rules = list()) {
  do.call(kvo_report, c(utils::modifyList(defaults, list(...)), .rules))
}

# `expr`, whose rows may lie beyond the fitted ages or look like the other cholesterol unit: the
# report's warnings about such rows are expected, any other warning is not.
allowing_row_warnings <- function(expr) {
  withCallingHandlers(expr, warning = function(w) {
    if (grepl("^[0-9]+ rows? (aged outside|with tc)", conditionMessage(w))) {
      invokeRestart("muffleWarning")
    }
  })
}

# `expr` with the option rizikoinfarktu.threads set to `threads`.
withr_options <- function(threads, expr) {
  old <- options(rizikoinfarktu.threads = threads)
  on.exit(options(old))
  expr
}

# The tables of cases that the C++ and Python tests read too, copied into the package's tests.
read_cases <- function(name) {
  utils::read.csv(test_path("cases", name), colClasses = "character", na.strings = character(),
                  check.names = FALSE, encoding = "UTF-8")
}

# A case's arguments of kvo_report(): the eight inputs ("NA" missing, "Inf" infinite) and the
# reading options.
case_arguments <- function(case) {
  number <- function(text) if (text == "NA") NA_real_ else as.double(text)
  inputs <- lapply(case[names(defaults)], number)
  c(inputs, list(window_rules = case$window_rules == "TRUE", chol_unit = case$chol_unit,
                 sex_codes = c(number(case$male_code), number(case$female_code))))
}
