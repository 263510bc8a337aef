# Vectors as R users hand them over: recycled, missing, of the wrong type.

test_that("length-1 arguments recycle and other lengths are an error naming the argument", {
  report <- report_with(age = c(40, 50, 60), hdl = 45L)
  expect_identical(nrow(report), 3L)
  expect_identical(report$p10[2], report_with(age = 50)$p10)

  expect_error(report_with(age = c(40, 50, 60), hdl = c(45, 50)),
               "`hdl` has 2 values, but `age` has 3")
  expect_error(report_with(sbp = numeric(0), lvh = c(0, 1)), "`lvh` has 2 values, but `sbp` has 0")
  expect_identical(nrow(report_with(tc = numeric(0))), 0L)
  expect_error(kvo_average_risk(c(40, 50), c(TRUE, FALSE, TRUE)), "`female` has 3 values")
})

test_that("NA of every type is missing, and integer, double and logical columns agree", {
  cases <- list(NA, NA_integer_, NA_real_, NaN)
  for (value in cases) {
    expect_identical(as.character(report_with(hdl = value)$status), "missing:hdl",
                     label = deparse(value))
  }
  expect_identical(report_with(age = 55L, smoking = TRUE, diabetes = FALSE, lvh = 0L),
                   report_with())
})

test_that("factor and other columns but sex and text are an error naming the argument", {
  expect_error(report_with(tc = as.Date("2020-01-01")), "`tc` must be numeric, integer or logical, not Date")
  expect_error(report_with(smoking = factor(1)), "`smoking` must be numeric, integer or logical, not factor")
  expect_error(kvo_report(55, 1, 240, 45, 1, 130, 0, NULL), "`lvh` must be numeric, integer or logical, not NULL")
  expect_error(kvo_average_risk("55", TRUE), "`age` must be numeric")
  expect_error(kvo_infarct_age(10, "yes"), "`female` must be logical")
  expect_error(kvo_average_risk(55, female = c(1, 2)), "`female` must be logical \\(or 0/1\\), not 2; .*`sex == 2`")
  expect_error(kvo_infarct_age(10, 2L), "`female` must be logical \\(or 0/1\\), not 2")
  expect_error(report_with(.rules = list(chol_unit = "mol")), "should be one of")
  for (codes in list(c(1, 1), c(1.5, 2), c(1, 1.0000001), c("1", "F"), c("m", "M"), c(1, NA))) {
    expect_error(report_with(.rules = list(sex_codes = codes)), "`sex_codes`",
                 label = paste(codes, collapse = ","))
  }
  expect_error(report_with(.rules = list(window_rules = NA)), "`window_rules` must be TRUE or FALSE")
})

test_that("the window's texts, with either decimal separator", {
  texts <- do.call(kvo_texts, defaults)
  expect_identical(names(texts), c("status", paste0("txtProbCHD_", 0:9), "txtVorlek", "txtAge2",
                                   "txtCHDRisk"))
  expect_identical(unlist(texts[1, -1], use.names = FALSE), c(
    "7,4 %", "11,3 %", "15,3 %", "19,2 %", "23,0 %", "5,6 %", "16,0 %", "19,2 %", "3,4 krát ",
    "1,2 krát ", "59,2 let  ", "55 let      ",
    "Pravděpodobnost infarktu behem prístích 10 let je 19,2%"))
  expect_identical(Encoding(texts$txtCHDRisk), "UTF-8")

  woman <- do.call(kvo_texts, c(utils::modifyList(defaults, list(sex = c(2, NA), age = 55.4)),
                                dec = "."))
  expect_identical(as.character(woman$status), c("ok", "missing:sex"))
  expect_identical(woman$txtProbCHD_3, c("13.5 %", NA))
  expect_identical(woman$txtVorlek, c("62.4 let  ", NA))
  expect_identical(woman$txtAge2, c("55.4 let      ", NA))
})

test_that("threads share the rows and change no result", {
  rows <- 120001
  age <- rep_len(c(30:74, NA), rows)
  one <- withr_options(1L, report_with(age = age, sex = rep_len(1:2, rows)))
  three <- withr_options(3L, report_with(age = age, sex = rep_len(1:2, rows)))
  expect_identical(three, one)
  expect_identical(one[rows, "p10"], report_with(age = age[rows], sex = 1)$p10)
  expect_error(withr_options(0L, report_with()), "rizikoinfarktu.threads")
  for (threads in list(2^40, 1025, 2.5, "2", NA)) {
    expect_error(withr_options(threads, report_with()),
                 "option rizikoinfarktu.threads must be a whole number of threads from 1 to 1024",
                 label = deparse(threads))
  }
  expect_identical(withr_options(1024, report_with()), report_with())
})

test_that("the containers that study files arrive in are read as their numbers", {
  # SPSS's own missing values (999, and a range) are missing, not an HDL of 999.
  skip_if_not_installed("haven")
  hdl <- haven::labelled_spss(c(45, 999, 60, 97), na_values = 999, na_range = c(90, 98))
  expect_identical(as.character(report_with(hdl = hdl)$status),
                   c("ok", "missing:hdl", "ok", "missing:hdl"))
  skip_if_not_installed("bit64")
  age <- bit64::as.integer64(c(55, NA, 40000))
  expect_identical(as.character(report_with(age = age)$status),
                   c("ok", "missing:age", "out_of_range:age"))
  expect_identical(report_with(age = age)$p10[1], report_with()$p10)
})

test_that("dates and times are no numbers: an error naming the argument and the class", {
  expect_error(report_with(age = as.Date("1970-03-01")), "`age` must be numeric, integer or logical, not Date")
  expect_error(report_with(age = as.difftime(55, units = "days")), "`age` .* not difftime")
  expect_error(report_with(age = Sys.time()), "`age` .* not POSIXct")
})
