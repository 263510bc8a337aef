# The report as a user reads it: a classed data frame and its summary.

test_that("a report is a data frame of class kvo_report, with or without an id", {
  r <- report_with(age = c(55, 60))
  expect_s3_class(r, c("kvo_report", "data.frame"), exact = TRUE)
  d <- kvo_report_df(data.frame(id = 1:2, age = c(55, 60), sex = 1, tc = 240, hdl = 45,
                                smoking = 1, sbp = 130, diabetes = 0, lvh = 0), id = "id")
  expect_s3_class(d, "kvo_report")
  expect_identical(names(d)[1:2], c("id", "status"))
})

test_that("the summary counts only the statuses that occur and averages the ok rows", {
  r <- report_with(age = c(55, 55, 60, 50), sex = c(1, 2, 1, 1), hdl = c(45, 45, NA, 45),
                   sbp = c(130, 130, 130, 0))
  s <- summary(r)
  expect_s3_class(s, "summary.kvo_report")
  expect_identical(names(s$status), c("ok", "missing:hdl", "below_one:sbp"))
  expect_identical(as.vector(s$status), c(2L, 1L, 1L))
  expect_identical(s$means[["p10"]], mean(r$p10[1:2]))
  expect_identical(names(s$means)[1:5], c("p4", "p6", "p8", "p10", "p12"))
  expect_output(print(s), "missing:hdl")
  expect_output(print(s), "Means over the rows that are ok")
})

test_that("the summary counts the warnings of the rows it holds, after a subset or rbind", {
  expect_warning(report_with(age = c(25, 55, 80)), "2 rows aged outside 30-74")
  r <- suppressWarnings(report_with(age = c(25, 55, 80)))
  expect_output(print(summary(r)), "Warnings:\n  2 rows aged outside 30-74")
  expect_identical(summary(r[2, ])$warnings, character())
  expect_identical(summary(r[c(TRUE, FALSE, FALSE), ])$warnings,
                   "1 row aged outside 30-74, the ages the equation was fitted on")
  expect_identical(summary(rbind(r, r))$warnings,
                   "4 rows aged outside 30-74, the ages the equation was fitted on")
  expect_identical(nrow(rbind(r, r[1, ])), 4L)
  expect_identical(attr(r[2:3, ], "warnings"),
                   "1 row aged outside 30-74, the ages the equation was fitted on")
})

test_that("a subset without its status is summarised as a data frame", {
  r <- report_with(age = c(55, 60))
  expect_s3_class(summary(r[, c("p10", "p12")]), "table")
})
