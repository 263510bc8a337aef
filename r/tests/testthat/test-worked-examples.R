# The published equation's worked examples, as the core's own tests pin them: every value is
# the exact single, held in a double.

test_that("the worked examples of the shared table give the core's singles and texts", {
  cases <- read_cases("worked_examples.csv")
  for (i in seq_len(nrow(cases))) {
    arguments <- case_arguments(cases[i, ])
    report <- do.call(kvo_report, arguments)
    texts <- do.call(kvo_texts, arguments)
    expect_identical(as.character(report$status), "ok", label = cases$case[i])
    for (column in intersect(names(cases), c(names(report), names(texts)))) {
      expected <- cases[[column]][i]
      if (expected == "" || column == "status") next
      if (column %in% names(report)) {
        expect_identical(report[[column]], single(as.double(expected)),
                         label = paste(cases$case[i], column))
      } else {
        expect_identical(texts[[column]], expected, label = paste(cases$case[i], column))
      }
    }
  }
  # The ratios are singles too, rounded once from single operands.
  report <- report_with(sex = c(1, 2))
  for (column in c("rel_ideal", "rel_avg")) {
    expect_identical(report[[column]], single(report[[column]]), label = column)
  }
})

test_that("every risk factor, and the sex codes that take the female form", {
  cases <- data.frame(
    sex = c(1, 2, 0, 3, -1),
    age = 60, tc = 260, hdl = 35, smoking = 1, sbp = 160, diabetes = 1, lvh = 1,
    window_rules = c(FALSE, FALSE, TRUE, TRUE, TRUE),
    p10 = c(0.613842845, 0.589305699, 0.589305699, 0.589305699, 0.589305699)
  )
  for (i in seq_len(nrow(cases))) {
    c <- cases[i, ]
    report <- kvo_report(c$age, c$sex, c$tc, c$hdl, c$smoking, c$sbp, c$diabetes, c$lvh,
                         window_rules = c$window_rules)
    expect_identical(report$p10, single(c$p10), label = paste("sex", c$sex))
  }
})

test_that("cholesterol in mmol/l and other sex codes give the same bits", {
  man <- report_with()
  # 6.2 and 1.16 mmol/l are 239.754 and 44.8572 mg/dl, which round to 240 and 45.
  expect_identical(report_with(tc = 6.2, hdl = 1.16, .rules = list(chol_unit = "mmol/l")), man)
  woman <- report_with(sex = 2)
  expect_identical(report_with(sex = 0, .rules = list(sex_codes = c(1, 0))), woman)
  expect_identical(report_with(sex = TRUE, .rules = list(sex_codes = c(1, 0))), man)
})

test_that("sex as labels is matched by label, never by the factor's codes", {
  woman <- report_with(sex = 2)
  # factor(c("M", "F")) codes F as 1.
  sexes <- factor(c("M", "F", " f ", "x", NA))
  report <- report_with(sex = sexes, .rules = list(sex_codes = c("M", "F")))
  expect_identical(as.character(report$status),
                   c("ok", "ok", "ok", "out_of_range:sex", "missing:sex"))
  expect_identical(report$p10[2:3], rep(woman$p10, 2))
  expect_identical(report_with(sex = c("muž", "ŽENA"), .rules = list(sex_codes = c("Muž", "žena")))$p10,
                   c(report_with()$p10, woman$p10))
  # Labels are read as the batch tool reads a cell: "2.0" is the code 2, "M" no number.
  expect_identical(as.character(report_with(sex = factor(c("1", "2", "2.0", "3", "M")))$status),
                   c("ok", "ok", "ok", "out_of_range:sex", "not_a_number:sex"))
  expect_error(report_with(.rules = list(sex_codes = c("M", "F"))), "`sex_codes` are the words")
})

test_that("the infarct-age window's conversions are exact and keep its limits", {
  ages <- data.frame(
    age = c(20, 22, 23, 25, 26, 39, 40, 41, 42, 55, 75, 19.5, 75.5, 19, NA),
    male = c(0.05, 0.05, 0.3, 0.9, 1.2, 5.1, 5.4, 5.7, 6.045, 15.977, 31.257, 0.05, NA, NA, NA),
    female = c(0.05, 0.05, 0.05, 0.05, 0.06, 0.58, 1.464, 1.9997, 2.5354, 9.4995, 20.2135, 0.05,
               NA, NA, NA)
  )
  expect_identical(kvo_average_risk(ages$age, FALSE)$avg_pct, single(ages$male))
  expect_identical(kvo_average_risk(ages$age, TRUE)$avg_pct, single(ages$female))

  # The window caps the percentage at 35 and has no lower bound.
  pcts <- data.frame(
    pct = c(0, 0.05, 0.5, 0.59999996, 0.6, 5.9, 5.99999952, 6, 20, 35, 100, -10, NA),
    male = c(22, 22.166666, 23.666666, 24, 24, 41.6666679, 42, 41.9411011, 60.2657051,
             79.8992157, 79.8992157, -11.3333330, NA),
    female = c(24.5, 25.75, 37, 39.5, 38.3871574, 48.2807541, 48.4674263, 48.4674263,
               74.6014557, 102.602203, 102.602203, -225.5, NA)
  )
  expect_identical(kvo_infarct_age(pcts$pct, FALSE)$infarct_age, single(pcts$male))
  expect_identical(kvo_infarct_age(pcts$pct, TRUE)$infarct_age, single(pcts$female))
  expect_identical(kvo_infarct_age(20, c(FALSE, TRUE, NA))$infarct_age,
                   single(c(60.2657051, 74.6014557, NA)))
})
