# The same CSV file through riziko-infarktu-batch and through read.csv and kvo_report_df: the
# same status and the same bits in every row. The tool prints each single as the shortest text
# that reads back as the same single: that text read as a double and rounded to single is the
# tool's exact value, while the package's doubles hold their singles exactly.

test_that("the batch tool and the package agree on every row", {
  batch <- Sys.getenv("KVO_BATCH")
  skip_if(batch == "", "KVO_BATCH (the path of riziko-infarktu-batch) is not set")

  set.seed(1991)
  rows <- 3000
  pick <- function(x, bad) ifelse(runif(rows) < 0.03, sample(bad, rows, TRUE), x)
  data <- data.frame(
    RANDID = seq_len(rows) * 7,
    SEX = pick(sample(1:2, rows, TRUE), c(NA, 0, 3)),
    AGE = pick(round(runif(rows, 20, 90), 1), c(NA, 0, -3, 40000)),
    TOTCHOL = pick(round(rnorm(rows, 5.7, 1.1), 2), c(NA, 0, 2000)),
    HDLC = pick(round(rnorm(rows, 1.3, 0.35), 2), c(NA, 0, -1)),
    SYSBP = pick(round(rnorm(rows, 135, 22) * 2) / 2, c(NA, 0, 32767.5)),
    CURSMOKE = pick(rbinom(rows, 1, 0.4), c(NA, 2)),
    DIABETES = pick(rbinom(rows, 1, 0.1), c(NA, -1))
  )
  input <- tempfile(fileext = ".csv")
  output <- tempfile(fileext = ".csv")
  on.exit(unlink(c(input, output)), add = TRUE)
  utils::write.csv(data, input, row.names = FALSE, na = "")

  exit <- system2(batch, c("--quiet", "--texts", "--chol-unit", "mmol", "--column", "tc=TOTCHOL",
                           "--column", "hdl=HDLC", "--column", "sbp=SYSBP", "--column",
                           "smoking=CURSMOKE", "--set", "lvh=0", "--id", "RANDID",
                           "-o", output, input))
  expect_identical(exit, 1L)  # complete, and some rows are not ok
  tool <- utils::read.csv(output, colClasses = "character")

  warned <- character()
  mine <- withCallingHandlers(
    kvo_report_df(utils::read.csv(input),
                  columns = c(tc = "TOTCHOL", hdl = "HDLC", sbp = "SYSBP", smoking = "CURSMOKE"),
                  set = c(lvh = 0), id = "RANDID", chol_unit = "mmol/l"),
    warning = function(w) {
      warned <<- c(warned, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  # The same count of rows aged outside the fitted ages, in the tool's words too.
  aged <- grep("aged outside", warned, value = TRUE, fixed = TRUE)
  expect_length(aged, 1L)
  loud <- suppressWarnings(system2(batch, c("--column", "tc=TOTCHOL", "--column", "hdl=HDLC",
                                            "--column", "sbp=SYSBP", "--column",
                                            "smoking=CURSMOKE", "--set", "lvh=0",
                                            "--chol-unit", "mmol", input),
                                   stdout = FALSE, stderr = TRUE))
  expect_true(any(endsWith(loud, paste("warning:", aged))), label = paste(loud, collapse = "\n"))
  expect_identical(nrow(tool), nrow(mine))
  expect_identical(tool$RANDID, as.character(mine$RANDID))
  expect_identical(tool$status, as.character(mine$status))
  expect_gt(sum(mine$status == "ok"), rows / 2)
  expect_gt(length(unique(mine$status)), 10)
  for (column in c("p4", "p6", "p8", "p10", "p12", "p10_ideal", "avg_pct", "rel_ideal",
                   "rel_avg", "infarct_age")) {
    expect_identical(single(as.numeric(tool[[column]])), mine[[column]], label = column)
    expect_identical(single(mine[[column]]), mine[[column]], label = column)
  }
  # The window's texts, the age echo among them: the tool echoes the cell, which write.csv wrote
  # as the shortest text of the number, as the package echoes it.
  read <- utils::read.csv(input)
  texts <- kvo_texts(read$AGE, read$SEX, read$TOTCHOL, read$HDLC, read$CURSMOKE, read$SYSBP,
                     read$DIABETES, 0, chol_unit = "mmol/l", dec = ".")
  for (column in setdiff(names(texts), "status")) {
    expect_identical(tool[[column]], ifelse(is.na(texts[[column]]), "", texts[[column]]),
                     label = column)
  }
})

# R's own write.csv, with its defaults: NA for a missing value, TRUE and FALSE for logicals,
# quoted names. The tool reads that file as read.csv and the package read it.
test_that("write.csv's NA and logicals give the same statuses in the tool and the package", {
  batch <- Sys.getenv("KVO_BATCH")
  skip_if(batch == "", "KVO_BATCH (the path of riziko-infarktu-batch) is not set")

  data <- data.frame(
    id = c("P1", "P2", "P3", "P4", "P5"),
    age = c(55, NA, 62, 48, 70),
    sex = c(1L, 2L, NA, 1L, 2L),
    tc = c(240, 200, 280, NA, 190),
    hdl = c(45, 60, 38, 50, 55),
    smoking = c(TRUE, FALSE, TRUE, NA, FALSE),
    sbp = c(130, 120, 165, 140, 150),
    diabetes = c(FALSE, FALSE, TRUE, FALSE, TRUE),
    lvh = c(FALSE, FALSE, FALSE, TRUE, FALSE)
  )
  input <- tempfile(fileext = ".csv")
  output <- tempfile(fileext = ".csv")
  on.exit(unlink(c(input, output)), add = TRUE)
  utils::write.csv(data, input, row.names = FALSE)

  exit <- system2(batch, c("--quiet", "--id", "id", "-o", output, input))
  expect_identical(exit, 1L)
  tool <- utils::read.csv(output, colClasses = "character")
  mine <- kvo_report_df(utils::read.csv(input), id = "id")
  expect_identical(tool$status, as.character(mine$status))
  expect_identical(tool$status[c(1, 2, 3)], c("ok", "missing:age", "missing:sex"))
})
