# kvo_report_df: the batch tool's --column, --set and --id for a data frame.

# A study's export: Czech and odd header names, blanks around them, another case.
study <- function() {
  data <- data.frame(
    c(101, 102, 103), c(55, 55, 61), c(1, 2, 2), c(6.2, 6.2, 5.8), c(1.16, NA, 1.1),
    c(TRUE, TRUE, FALSE), c(130L, 130L, 150L), c(0, 0, 1)
  )
  names(data) <- c("RANDID", " V\u011bk ", "SEX", "TOTCHOL", "hdl\t", "KOU\u0158\u00cd", "SysBP",
                   "Diabetes")
  data
}

test_that("columns found by name without regard to case, mapped, set and kept as the id", {
  report <- kvo_report_df(study(), columns = c(age = "v\u011bk", tc = "totchol",
                                               smoking = "kou\u0159\u00ed", SBP = "SYSBP"),
                          set = c(lvh = 0), id = "randid", chol_unit = "mmol/l")
  expect_identical(names(report), c("RANDID", "status", "p4", "p6", "p8", "p10", "p12",
                                    "p10_ideal", "avg_pct", "rel_ideal", "rel_avg", "infarct_age"))
  expect_identical(report$RANDID, c(101, 102, 103))
  expect_identical(as.character(report$status), c("ok", "missing:hdl", "ok"))
  expect_identical(report[1, -1], report_with(), ignore_attr = TRUE)
  third <- kvo_report(61, 2, 5.8, 1.1, 0, 150, 1, 0, chol_unit = "mmol/l")
  expect_identical(report[3, -1], third, ignore_attr = TRUE)
})

test_that("a missing, doubled or twice given column is an error naming what there is", {
  data <- study()
  expect_error(kvo_report_df(data, set = c(lvh = 0)),
               "no column 'age' for age .*data has the columns 'RANDID', ' V\u011bk ', 'SEX'")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", tc = "CHOL")),
               "no column 'CHOL' for tc")
  doubled <- cbind(data, Sex = 1)
  expect_error(kvo_report_df(doubled, columns = c(age = "V\u011bk"), set = c(lvh = 0)),
               "data has the column 'sex' twice")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", tc = "TOTCHOL", hdl = "TOTCHOL")),
               "the column 'TOTCHOL' would feed both tc and hdl")
  expect_error(kvo_report_df(data, columns = c(tc = "TOTCHOL"), set = c(TC = 200)),
               "tc is given twice")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk"), set = c(sex = 1)),
               "set = c\\(sex = 1\\), but data has a column 'sex' too")
  expect_error(kvo_report_df(data, columns = c(chol = "TOTCHOL")),
               "unknown column name 'chol' \\(age, sex, tc, hdl, smoking, sbp, diabetes, lvh\\)")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", tc = "TOTCHOL", hdl = "hdl",
                                               smoking = "KOU\u0158\u00cd", sbp = "SYSBP"),
                             set = c(lvh = 2)),
               "set = c\\(lvh = 2\\) gives out_of_range:lvh")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", tc = "TOTCHOL", hdl = "hdl",
                                               smoking = "KOU\u0158\u00cd", sbp = "SYSBP"),
                             set = c(lvh = 0), id = "ID"),
               "no column 'ID' for `id`")
  data$status <- "x"
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", tc = "TOTCHOL", hdl = "hdl",
                                               smoking = "KOU\u0158\u00cd", sbp = "SYSBP"),
                             set = c(lvh = 0), id = "status"),
               "`id`: the column 'status' has the name of a column of the report")
  data$status <- NULL
  names(data)[4] <- "TC"
  data$TC <- as.Date("2020-01-01")
  expect_error(kvo_report_df(data, columns = c(age = "V\u011bk", smoking = "KOU\u0158\u00cd",
                                               sbp = "SYSBP"), set = c(lvh = 0)),
               "column 'TC' \\(tc\\) must be numeric")
})

test_that("a set value is read under the call's own rules", {
  data <- data.frame(age = 55, sex = c(1, 0), tc = 240, hdl = 45, smoking = 1, sbp = 130,
                     diabetes = 0)
  report <- kvo_report_df(data, set = c(lvh = 0), sex_codes = c(1, 0))
  expect_identical(report$p10, single(c(0.19199498, 0.13486895)))
})

test_that("sex labels of a float column read as their codes, and `set` serves beside word codes", {
  data <- data.frame(age = 55, sex = factor(c("1.0", "2.0")), tc = 240, hdl = 45, smoking = 1,
                     sbp = 130, diabetes = 0)
  expect_identical(as.character(kvo_report_df(data, set = c(lvh = 0))$status), c("ok", "ok"))
  data$sex <- c("M", "F")
  report <- kvo_report_df(data, set = c(lvh = 0), sex_codes = c("M", "F"))
  expect_identical(as.character(report$status), c("ok", "ok"))
})
