# Every status that numbers can reach, named by the first failing input in the input order.

test_that("each input names its own status", {
  cases <- data.frame(
    input = c("age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh",
              "age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh",
              "sex", "sex", "smoking", "diabetes", "lvh", "sbp",
              "age", "tc", "hdl", "sbp", "age", "tc", "sex", "lvh", "age"),
    value = c(rep(NA, 8),
              rep(40000, 8),
              3, 0, 20, 2, -1, 32767.5,
              0, 0, 0, 0, -32768.5, 0.4, 1.4, 0.5, Inf),
    status = c(paste0("missing:", c("age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh")),
               paste0("out_of_range:", c("age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh")),
               "out_of_range:sex", "out_of_range:sex", "out_of_range:smoking",
               "out_of_range:diabetes", "out_of_range:lvh", "out_of_range:sbp",
               "below_one:age", "below_one:tc", "below_one:hdl", "below_one:sbp",
               "below_one:age", "below_one:tc", "ok", "ok", "out_of_range:age")
  )
  for (i in seq_len(nrow(cases))) {
    args <- defaults
    args[[cases$input[i]]] <- cases$value[i]
    expect_identical(as.character(do.call(kvo_report, args)$status), cases$status[i],
                     label = sprintf("%s = %s", cases$input[i], cases$value[i]))
  }
})

test_that("the first failing input names the row, and a row that is not ok has no values", {
  report <- report_with(tc = c(NA, 240, 240, 240), smoking = c(5, 5, 1, 1),
                        sex = c(1, 1, 2, 2), age = c(55, 55, 32767, 55))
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
