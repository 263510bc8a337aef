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

test_that("text cells are read as the batch tool reads them, by the shared table", {
  cases <- read_cases("cell_texts.csv")
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    dec <- if (case$decimal_comma == "TRUE") "," else "."
    report <- do.call(report_with, c(stats::setNames(list(c(case$text, NA)), case$input),
                                     list(.rules = list(dec = dec))))
    status <- as.character(report$status)
    if (case$reads %in% c("missing", "not_a_number")) {
      expect_identical(status[1], paste0(case$reads, ":", case$input), label = case$case)
    } else {
      expected <- do.call(report_with, stats::setNames(list(as.double(case$reads)), case$input))
      expect_identical(status[1], as.character(expected$status), label = case$case)
      expect_identical(report$p10[1], expected$p10, label = case$case)
    }
    expect_identical(status[2], paste0("missing:", case$input), label = case$case)
  }
  study <- report_with(hdl = c("-9", "45"), tc = c("240", "unknown"), .rules = list(na = c("-9", "Unknown")))
  expect_identical(as.character(study$status), c("missing:hdl", "missing:tc"))
})
