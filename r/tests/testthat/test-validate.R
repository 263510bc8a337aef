# kvo_validate() against R's survival package, by hand, and on a cohort drawn from the equation.

cohort <- function() utils::read.csv(test_path("cases", "validation_cohort.csv"))

# survival's figures for the stored cohort, as the Python tests read them.
stored_figures <- function() {
  figures <- utils::read.csv(test_path("cases", "validation_survival.csv"))
  stats::setNames(figures$value, figures$name)
}

test_that("the stored figures are survival's: survfit, concordance and coxph", {
  skip_if_not_installed("survival")
  d <- cohort()
  figures <- stored_figures()
  h <- figures[["horizon"]]
  time <- pmin(d$time, h)
  status <- as.integer(d$event == 1 & d$time <= h)
  km <- summary(survival::survfit(survival::Surv(time, status) ~ 1), times = h)
  cc <- survival::concordance(survival::Surv(time, status) ~ d$risk, reverse = TRUE)
  fit <- survival::coxph(survival::Surv(time, status) ~ log(-log(1 - d$risk)), ties = "efron",
                         control = survival::coxph.control(eps = 1e-14, toler.chol = 1e-15,
                                                           iter.max = 100))
  expect_equal(1 - km$surv, figures[["observed"]], tolerance = 1e-12)
  expect_equal(1 - km$upper, figures[["observed_lower"]], tolerance = 1e-12)
  expect_equal(cc$concordance, figures[["c"]], tolerance = 1e-12)
  expect_equal(unname(coef(fit)), figures[["slope"]], tolerance = 1e-12)
})

test_that("kvo_validate agrees with survival to 1e-8", {
  d <- cohort()
  figures <- stored_figures()
  v <- kvo_validate(d$risk, d$event, d$time, figures[["horizon"]], groups = 4)
  for (name in setdiff(names(figures), "horizon")) {
    expect_equal(v[[name]], figures[[name]], tolerance = 1e-8, label = name)
  }
})

test_that("each group's Kaplan-Meier risk and interval are survfit's", {
  skip_if_not_installed("survival")
  d <- cohort()
  h <- 5
  v <- kvo_validate(d$risk, d$event, d$time, h, groups = 4)
  time <- pmin(d$time, h)
  status <- as.integer(d$event == 1 & d$time <= h)
  decile <- findInterval(seq_along(d$risk), c(0, 20, 40, 60, 80) + 1)
  group <- integer(nrow(d))
  group[order(d$risk)] <- decile  # ordered by risk, ties in input order
  km <- summary(survival::survfit(survival::Surv(time, status) ~ group), times = h)
  expect_equal(v$table$observed, 1 - km$surv, tolerance = 1e-10)
  expect_equal(v$table$observed_lower, 1 - km$upper, tolerance = 1e-10)
  expect_equal(v$table$observed_upper, 1 - km$lower, tolerance = 1e-10)
  expect_equal(v$table$expected, as.vector(tapply(d$risk, group, mean)), tolerance = 1e-12)
  expect_identical(v$table$n, rep(20, 4))
})

test_that("six people worked by hand give their Kaplan-Meier risk and C", {
  # S = 5/6 * 4/5 * 2/3 = 4/9; comparable pairs 9 concordant, 1 discordant, 1 tied.
  risk <- c(0.30, 0.20, 0.25, 0.10, 0.10, 0.15)
  time <- c(2, 5, 5, 7, 9, 12)
  event <- c(1, 0, 1, 1, 0, 1)
  # Six people are too few for reliable figures, and kvo_validate() says so.
  warnings <- capture_warnings(v <- kvo_validate(risk, event, time, 10, groups = 1))
  expect_match(warnings, "^`event`: only 3 events", all = FALSE)
  expect_match(warnings, "^`groups`: too few events", all = FALSE)
  expect_equal(v$observed, 5 / 9)
  expect_equal(v$c, 9.5 / 11)
  expect_equal(v$oe, (5 / 9) / mean(risk))
  expect_identical(v$events, 3)
})

test_that("the result has the documented elements, table, print, summary and plot", {
  d <- cohort()
  v <- kvo_validate(d$risk, d$event, d$time, 5, groups = 4)
  expect_s3_class(v, "kvo_validation")
  expect_true(all(c("oe", "oe_lower", "oe_upper", "c", "c_lower", "c_upper", "dn_chisq",
                    "dn_df", "dn_p", "slope", "intercept") %in% names(v)))
  expect_identical(names(v$table), c("group", "n", "events", "expected", "observed",
                                     "observed_lower", "observed_upper"))
  expect_output(print(v), "O/E 1.01")
  expect_output(print(summary(v)), "observed_upper")
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  expect_invisible(plot(v))
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})

test_that("the caller's groups keep their order: a factor's levels, else sorted labels", {
  d <- cohort()
  labels <- ifelse(d$risk < 0.3, "low", "high")
  v <- kvo_validate(d$risk, d$event, d$time, 5, groups = labels)
  expect_identical(v$table$group, c("high", "low"))
  v <- kvo_validate(d$risk, d$event, d$time, 5, groups = factor(labels, c("low", "high")))
  expect_identical(v$table$group, c("low", "high"))
  expect_identical(v$table$n, as.double(c(sum(labels == "low"), sum(labels == "high"))))
})

test_that("bad input is an error or a warning that names the argument", {
  d <- cohort()
  r <- d$risk; e <- d$event; t <- d$time
  errors <- list(
    list(quote(kvo_validate(replace(r, 3, 1.5), e, t, 5)), "`risk` must be a fraction from 0 to 1; row 3 is 1.5"),
    list(quote(kvo_validate(r, replace(e, 2, 2), t, 5)), "`event` must be 0 or 1; row 2 is 2"),
    list(quote(kvo_validate(r, replace(e, 2, NA), t, 5)), "`event` must be 0 or 1; row 2 is NA"),
    list(quote(kvo_validate(r, e, replace(t, 4, -1), 5)), "`time` must not be negative; row 4 is -1"),
    list(quote(kvo_validate(r, e, replace(t, 4, NA), 5)), "`time` is missing in row 4"),
    list(quote(kvo_validate(r, e[-1], t, 5)), "`event` has 79 values, but `risk` has 80"),
    list(quote(kvo_validate(r, e, t, 0)), "`horizon` must be a positive number"),
    list(quote(kvo_validate(r, e, t, c(5, 10))), "`horizon` must be one number"),
    list(quote(kvo_validate(r, e, t, 5, groups = 0)), "`groups` must be a whole number"),
    list(quote(kvo_validate(r, e, t, 5, groups = 2.5)), "`groups` must be a whole number"),
    list(quote(kvo_validate(r[1:5], e[1:5], t[1:5], 5, groups = 6)), "`groups`: 6 groups for 5 people"),
    list(quote(kvo_validate(r, e, t, 5, groups = factor(rep("a", 80), c("a", "b")))), "`groups`: the group 'b' has nobody"),
    list(quote(kvo_validate(r, e, t, 5, groups = rep(1:2, 20))), "`groups` has 40 labels"),
    list(quote(kvo_validate(as.character(r), e, t, 5)), "`risk` must be numeric, not character"),
    list(quote(kvo_validate(rep(NA_real_, 80), e, t, 5)), "`risk` is missing in every row"))
  for (case in errors) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)

  expect_warning(v <- kvo_validate(replace(r, 1:2, NA), e, t, 5, groups = 4),
                 "`risk` is missing in 2 rows; they are left out")
  expect_identical(v$n, 78)
  few <- capture_warnings(kvo_validate(r, c(rep(1, 5), rep(0, 75)), t, 5))
  expect_match(few, "`event`: only 5 events up to the horizon", all = FALSE, fixed = TRUE)
  expect_match(few, "`groups`: too few events for a Nam-D'Agostino test", all = FALSE,
               fixed = TRUE)
  expect_warning(kvo_validate(replace(r, 1, 0), e, t, 5, groups = 4), "no calibration slope")
})

test_that("without events O/E is 0 and its interval starts at 0", {
  d <- cohort()
  warnings <- capture_warnings(v <- kvo_validate(d$risk, 0 * d$event, d$time, 5, groups = 2))
  expect_match(warnings, "^`event`: only 0 events", all = FALSE)
  expect_identical(c(v$oe, v$oe_lower), c(0, 0))
  expect_gt(v$oe_upper, 0)
})

# A cohort drawn from the equation itself: each person's event time from their own Weibull
# survival, the report's mu and sigma; censoring uniform over 0 to 15 years.
simulate_cohort <- function(seed, hazard = 1, n = 3000) {
  set.seed(seed)
  people <- data.frame(age = sample(35:74, n, TRUE), sex = sample(1:2, n, TRUE),
                       tc = sample(160:300, n, TRUE), hdl = sample(30:80, n, TRUE),
                       smoking = rbinom(n, 1, 0.4), sbp = sample(100:180, n, TRUE),
                       diabetes = rbinom(n, 1, 0.1), lvh = 0)
  report <- kvo_report_df(people, parameters = TRUE)
  ln_b <- log(2.7182819843292236)
  event_time <- exp(report$mu + report$sigma * log(-log(runif(n)) / hazard) / ln_b)
  censor_time <- runif(n, 0, 15)
  list(risk = report$p10, event = as.integer(event_time <= censor_time),
       time = pmin(event_time, censor_time))
}

test_that("a cohort drawn from the equation looks calibrated, halved hazards do not", {
  # Fixed seeds: the interval of O/E misses 1 by chance in 1 seed of 20.
  for (seed in 1:3) {
    s <- simulate_cohort(seed)
    v <- kvo_validate(s$risk, s$event, s$time, 10)
    expect_true(v$oe_lower < 1 && v$oe_upper > 1, label = paste("O/E interval, seed", seed))
    expect_gt(v$dn_p, 0.01)
    # Sigma differs from person to person: a calibrated cohort gives a slope of about 1.1.
    expect_equal(v$slope, 1.1, tolerance = 0.2)
  }
  s <- simulate_cohort(1, hazard = 0.5)
  v <- kvo_validate(s$risk, s$event, s$time, 10)
  expect_lt(v$oe_upper, 0.75)
  expect_lt(v$dn_p, 0.01)
})
