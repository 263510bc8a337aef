# Every status that numbers can reach, named by the first failing input in the input order.

test_that("each case of the shared table has its status", {
  cases <- read_cases("row_statuses.csv")
  for (i in seq_len(nrow(cases))) {
    # Some rows lie beyond the fitted ages or look like mmol/l, and say so.
    report <- allowing_row_warnings(do.call(kvo_report, case_arguments(cases[i, ])))
    expect_identical(as.character(report$status), cases$status[i], label = cases$case[i])
  }
})

test_that("the first failing input names the row, and a row that is not ok has no values", {
  expect_warning(report <- report_with(tc = c(NA, 240, 240, 240), smoking = c(5, 5, 1, 1),
                                       sex = c(1, 1, 2, 2), age = c(55, 55, 32767, 55)),
                 "^1 row aged outside 30-74")
  expect_identical(as.character(report$status),
                   c("missing:tc", "out_of_range:smoking", "no_result", "ok"))
  values <- as.matrix(report[-1])
  expect_true(all(is.na(values[1:3, ])))
  expect_false(anyNA(values[4, ]))
  # NA, not NaN: R's own missing value.
  expect_false(any(is.nan(values)))
})

test_that("window rules keep any code, and missing stays missing", {
  rules <- list(window_rules = TRUE)
  expect_identical(as.character(report_with(sex = 3, .rules = rules)$status), "ok")
  expect_identical(as.character(report_with(smoking = 20, .rules = rules)$status), "ok")
  expect_identical(as.character(report_with(age = NA, .rules = rules)$status), "missing:age")
  expect_identical(as.character(report_with(hdl = 1000, .rules = list(chol_unit = "mmol/l"))$status),
                   "out_of_range:hdl")
})

test_that("the status levels are every status of the core, in its order", {
  levels <- levels(report_with()$status)
  expect_identical(levels[1:3], c("ok", "no_result", "malformed"))
  expect_length(levels, 3 + 4 * 8)
  expect_identical(levels[4:11], paste0("missing:", names(defaults)))
  expect_identical(levels[36 - 8:1], paste0("below_one:", names(defaults)))
  expect_identical(names(formals(kvo_report))[1:8], names(defaults))
})
