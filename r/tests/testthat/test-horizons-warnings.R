# Other horizons, the equation's mu and sigma, and the warnings given once per call.

cohort <- function() {
  set.seed(25)
  rows <- 2000
  data.frame(age = sample(30:74, rows, TRUE), sex = sample(1:2, rows, TRUE),
             tc = round(rnorm(rows, 220, 40)), hdl = pmax(round(rnorm(rows, 50, 12)), 20),
             smoking = rbinom(rows, 1, 0.3), sbp = round(rnorm(rows, 135, 20)),
             diabetes = rbinom(rows, 1, 0.1), lvh = rbinom(rows, 1, 0.05))
}

test_that("whole-year horizons give the report's own bits, and the status stays", {
  data <- cohort()
  default <- kvo_report_df(data)
  for (horizons in list(c(4, 6, 8, 10, 12), c(12, 4), 10L, 8)) {
    report <- kvo_report_df(data, horizons = horizons)
    columns <- paste0("p", horizons)
    expect_identical(names(report), c("status", columns, "p10_ideal", "avg_pct", "rel_ideal",
                                      "rel_avg", "infarct_age"))
    expect_identical(report[columns], default[columns])
    expect_identical(report$status, default$status)
    expect_identical(report$infarct_age, default$infarct_age)
  }
})

test_that("7.5 years lies between p6 and p8, and mu and sigma give back p10", {
  report <- kvo_report_df(cohort(), horizons = c(6, 7.5, 8, 10), parameters = TRUE)
  expect_identical(names(report)[c(2:5, 11:12)], c("p6", "p7.5", "p8", "p10", "mu", "sigma"))
  ok <- report$status == "ok"
  expect_gt(sum(ok), 1000)
  expect_true(all(report$p6[ok] < report$p7.5[ok] & report$p7.5[ok] < report$p8[ok]))
  base <- single(2.718282)
  p10 <- with(report[ok, ], 1 - exp(-base^((log(10) - mu) / sigma)))
  expect_equal(p10, report$p10[ok], tolerance = 1e-7)
  missing <- report_with(hdl = NA, horizons = 7.5, parameters = TRUE)
  expect_true(is.na(missing$p7.5) && is.na(missing$mu) && is.na(missing$sigma))
})

test_that("horizons and parameters that are not what they should be are an error naming them", {
  cases <- list(list(horizons = 0, message = "`horizons` must be positive numbers of years, not 0"),
                list(horizons = c(4, -1), message = "not -1"),
                list(horizons = c(10, NA), message = "not NA"),
                list(horizons = Inf, message = "not Inf"),
                list(horizons = "10", message = "`horizons` must be numbers of years"),
                list(horizons = numeric(0), message = "`horizons` must be numbers of years"),
                list(horizons = c(4, 4L), message = "`horizons` has 4 twice"))
  for (case in cases) {
    expect_error(report_with(horizons = case$horizons), case$message, fixed = TRUE,
                 label = deparse(case$horizons))
  }
  expect_error(report_with(parameters = NA), "`parameters` must be TRUE or FALSE")
  expect_error(kvo_report_df(cohort(), parameters = "yes"), "`parameters` must be TRUE or FALSE")
})

# One warning per kind and call, with its count of rows, as the batch tool warns; rows whose
# inputs cannot be read raise none.
test_that("each warning once per call with its count", {
  cases <- list(
    list(args = list(age = c(25, 80, 55, 81, NA)), expected = "^3 rows aged outside 30-74"),
    list(args = list(tc = c(6.2, 240), hdl = c(1.2, 45)),
         expected = "^1 row with tc below 20 or hdl below 5 mg/dl.*chol_unit = \"mmol/l\""),
    list(args = list(tc = c(240, 6.2), hdl = c(45, 1.2), chol_unit = "mmol/l"),
         expected = "^1 row with tc above 20 or hdl above 5 mmol/l.*leave chol_unit at \"mg/dl\""),
    list(args = list(age = c(55, 56), horizons = c(2, 4, 15)),
         expected = "^the horizons 2, 15 lie outside 4-12 years"))
  for (case in cases) {
    messages <- character()
    report <- withCallingHandlers(do.call(report_with, case$args), warning = function(w) {
      messages <<- c(messages, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
    expect_length(messages, 1L)
    expect_match(messages, case$expected)
    expect_identical(attr(report, "warnings"), messages)
  }
  expect_silent(report_with(age = c(30, 74)))
})
