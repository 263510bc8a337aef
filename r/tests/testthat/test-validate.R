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
  expect_equal(unname(coef(fit)), figures[["cox_slope"]], tolerance = 1e-12)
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

test_that("deaths from other causes give survfit's Aalen-Johansen risk, by group too", {
  skip_if_not_installed("survival")
  d <- cohort()
  h <- 5
  event <- replace(d$event, which(d$event == 0)[c(2, 5, 9, 14, 20, 27, 33)], 2)
  v <- kvo_validate(d$risk, event, d$time, h, groups = 4)
  expect_true(v$competing)
  cut_event <- ifelse(d$time <= h, event, 0)
  time <- pmin(d$time, h)
  fit <- survival::survfit(survival::Surv(time, factor(cut_event, 0:2)) ~ 1)
  s <- summary(fit, times = h)
  expect_equal(v$observed, s$pstate[1, 2], tolerance = 1e-12)
  expect_equal(v$observed_lower, s$lower[1, 2], tolerance = 1e-12)
  expect_equal(v$observed_upper, s$upper[1, 2], tolerance = 1e-12)
  group <- integer(nrow(d))
  group[order(d$risk)] <- rep(1:4, each = 20)
  by_group <- summary(survival::survfit(survival::Surv(time, factor(cut_event, 0:2)) ~ group),
                      times = h)
  expect_equal(v$table$observed, by_group$pstate[, 2], tolerance = 1e-12)
  expect_equal(v$table$observed_upper, by_group$upper[, 2], tolerance = 1e-12)
  expect_output(print(v), "Aalen-Johansen, other deaths competing", fixed = TRUE)
  # The Cox slope treats those deaths as censoring.
  expect_equal(v$cox_slope, kvo_validate(d$risk, pmin(event, 1) * (event == 1), d$time, h,
                                         groups = 4)$cox_slope, tolerance = 1e-14)
})

test_that("six people worked by hand give their Kaplan-Meier risk and C", {
  # S = 5/6 * 4/5 * 2/3 = 4/9; comparable pairs 9 concordant, 1 discordant, 1 tied.
  risk <- c(0.30, 0.20, 0.25, 0.10, 0.10, 0.15)
  time <- c(2, 5, 5, 7, 9, 12)
  event <- c(1, 0, 1, 1, 0, 1)
  # Six people are too few for reliable figures, and kvo_validate() says so.
  warnings <- capture_warnings(v <- kvo_validate(risk, event, time, 10, groups = 1))
  expect_match(warnings, "^`event`: only 3 events", all = FALSE)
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
                    "dn_df", "dn_p", "slope", "slope_se", "intercept", "citl", "citl_se",
                    "cox_slope", "cox_slope_se", "gof_chisq", "gof_df", "gof_p", "at_risk",
                    "censored_before") %in% names(v)))
  # Without mu and sigma the measures that need the whole curve are missing, and print says why.
  expect_true(is.nan(v$slope) && is.nan(v$citl) && is.nan(v$gof_p))
  expect_output(print(v), "NA (they need each person's mu and sigma)", fixed = TRUE)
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
    list(quote(kvo_validate(r, replace(e, 2, 3), t, 5)), "`event` must be 0, 1 or 2 (death from another cause); row 2 is 3"),
    list(quote(kvo_validate(r, replace(e, 2, NA), t, 5)), "`event` must be 0, 1 or 2 (death from another cause); row 2 is NA"),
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
    list(quote(kvo_validate(rep(NA_real_, 80), e, t, 5)), "`risk` is missing in every row"),
    list(quote(kvo_validate(r, e, t, 50)), "`horizon`: nobody is followed up to 50 years"),
    list(quote(kvo_validate(r, e, t, 5, extend = NA)), "`extend` must be TRUE or FALSE"),
    list(quote(kvo_validate(r, replace(e, 6, 1), replace(t, 6, 0), 5, mu = r + 5, sigma = r)), "`event`: row 6 has an event at `time` 0"),
    list(quote(kvo_validate(r, e, t, 5, mu = r)), "`mu` and `sigma` go together"),
    list(quote(kvo_validate(r, e, t, 5, mu = r + 5, sigma = replace(r, 7, NA))), "row 7 has mu"),
    list(quote(kvo_validate(r, e, t, 5, groups = replace(rep(1:2, 40), 9, NA))), "`groups` has a missing label in row 9, which has a risk"),
    list(quote(kvo_validate(kvo_report(55, 1, 240, 45, 1, 130, 0, 0), 1, 1, 7)), "`risk`: the report has no column p7; make it with `horizons = 7`"))
  for (case in errors) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)

  expect_warning(v <- kvo_validate(replace(r, 1:2, NA), e, t, 5, groups = 4),
                 "`risk` is missing in 2 rows; they are left out")
  expect_identical(v$n, 78)
  few <- capture_warnings(kvo_validate(r, c(rep(1, 5), rep(0, 75)), t, 5))
  expect_match(few, "`event`: only 5 events up to the horizon", all = FALSE, fixed = TRUE)
  expect_warning(v <- kvo_validate(replace(r, 1:2, c(0, 1)), e, t, 5, groups = 4),
                 "2 risks of exactly 0 or 1 are left out of the Cox slope", fixed = TRUE)
  expect_true(is.finite(v$cox_slope))
  # A horizon beyond every follow-up is answered only when asked, with the last follow-up's risk.
  last <- max(t)
  v <- suppressWarnings(kvo_validate(r, e, t, 50, extend = TRUE))
  expect_equal(v$observed, suppressWarnings(kvo_validate(r, e, t, last))$observed)
  expect_identical(v$at_risk, 0)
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
  list(report = report, event = as.integer(event_time <= censor_time),
       time = pmin(event_time, censor_time), ln_b = ln_b)
}

test_that("a cohort drawn from the equation looks calibrated, halved hazards do not", {
  # Fixed seeds: the interval of O/E misses 1 by chance in 1 seed of 20.
  for (seed in 1:3) {
    s <- simulate_cohort(seed)
    v <- kvo_validate(s$report, s$event, s$time, 10)
    expect_true(v$oe_lower < 1 && v$oe_upper > 1, label = paste("O/E interval, seed", seed))
    expect_gt(v$gof_p, 0.01)
    # The Poisson slope's null is exactly 1 and calibration in the large's 0.
    expect_lt(abs(v$slope - 1), 3 * v$slope_se)
    expect_lt(abs(v$citl), 3 * v$citl_se)
  }
  s <- simulate_cohort(1, hazard = 0.5)
  v <- kvo_validate(s$report, s$event, s$time, 10)
  expect_lt(v$oe_upper, 0.75)
  expect_lt(v$gof_p, 0.01)
  expect_lt(v$dn_p, 0.01)
})

test_that("the Poisson slope and citl are glm's, the Cox slope coxph's, to 1e-10", {
  skip_if_not_installed("survival")
  s <- simulate_cohort(4, n = 2000)
  for (h in c(4, 10)) {
    r <- s$report
    v <- kvo_validate(r[[paste0("p", h)]], s$event, s$time, h, groups = 3, mu = r$mu,
                      sigma = r$sigma)
    time <- pmin(s$time, h)
    d <- as.integer(s$event == 1 & s$time <= h)
    x <- s$ln_b * (log(h) - r$mu) / r$sigma
    log_e <- s$ln_b * (log(time) - r$mu) / r$sigma
    fit <- stats::glm(d ~ x + offset(log_e - x), family = stats::poisson,
                      control = stats::glm.control(epsilon = 1e-15, maxit = 100))
    # glm's errors come from the weights of its last step but one: once more from its optimum.
    fit <- stats::glm(d ~ x + offset(log_e - x), family = stats::poisson, start = coef(fit),
                      control = stats::glm.control(epsilon = 1e-15, maxit = 100))
    in_large <- stats::glm(d ~ 1 + offset(log_e), family = stats::poisson,
                           control = stats::glm.control(epsilon = 1e-15, maxit = 100))
    cox <- survival::coxph(survival::Surv(time, d) ~ x, ties = "efron",
                           control = survival::coxph.control(eps = 1e-14, iter.max = 100,
                                                             toler.chol = 1e-15))
    expect_equal(v$slope, unname(coef(fit)[2]), tolerance = 1e-10)
    expect_equal(v$slope_se, sqrt(stats::vcov(fit)[2, 2]), tolerance = 1e-10)
    expect_equal(v$citl, unname(coef(in_large)), tolerance = 1e-10)
    expect_equal(v$citl_se, 1 / sqrt(sum(d)), tolerance = 1e-12)
    expect_equal(v$cox_slope, unname(coef(cox)), tolerance = 1e-10)
    expect_equal(v$cox_slope_se, sqrt(stats::vcov(cox)[1, 1]), tolerance = 1e-10)
    # The Poisson group test by hand over the thirds (none has fewer than 5 expected).
    group <- integer(length(d))
    group[order(r[[paste0("p", h)]])] <- findInterval(seq_along(d) - 1, ((0:2) * length(d)) %/% 3)
    observed <- tapply(d, group, sum)
    expected <- tapply(exp(log_e), group, sum)
    expect_gt(min(expected), 5)
    expect_equal(v$gof_chisq, sum((observed - expected)^2 / expected), tolerance = 1e-12)
    expect_identical(v$gof_df, 3)
    expect_equal(v$gof_p, stats::pchisq(v$gof_chisq, 3, lower.tail = FALSE), tolerance = 1e-10)
  }
})

# A cohort of 400 drawn from the equation, with each person's mu and sigma, and glm's, coxph's
# and riskRegression's figures for it at 10 years, which the Python tests read too.
curve_cohort <- function() utils::read.csv(test_path("cases", "validation_curve_cohort.csv"))
curve_figures <- function() {
  figures <- utils::read.csv(test_path("cases", "validation_curve_reference.csv"))
  stats::setNames(figures$value, figures$name)
}

test_that("the stored Poisson and Cox figures are glm's and coxph's, and kvo_validate's", {
  skip_if_not_installed("survival")
  d <- curve_cohort()
  figures <- curve_figures()
  h <- figures[["horizon"]]
  time <- pmin(d$time, h)
  event <- as.integer(d$event == 1 & d$time <= h)
  ln_b <- log(2.7182819843292236)
  x <- ln_b * (log(h) - d$mu) / d$sigma
  log_e <- ln_b * (log(time) - d$mu) / d$sigma
  control <- stats::glm.control(epsilon = 1e-15, maxit = 100)
  refit <- function(formula) {
    fit <- stats::glm(formula, family = stats::poisson, control = control)
    stats::glm(formula, family = stats::poisson, control = control, start = coef(fit))
  }
  slope <- refit(event ~ x + offset(log_e - x))
  in_large <- refit(event ~ 1 + offset(log_e))
  cox <- survival::coxph(survival::Surv(time, event) ~ x, ties = "efron",
                         control = survival::coxph.control(eps = 1e-14, iter.max = 100,
                                                           toler.chol = 1e-15))
  reference <- c(slope = unname(coef(slope)[2]), slope_se = sqrt(stats::vcov(slope)[2, 2]),
                 citl = unname(coef(in_large)), citl_se = sqrt(stats::vcov(in_large)[1, 1]),
                 cox_slope = unname(coef(cox)), cox_slope_se = sqrt(stats::vcov(cox)[1, 1]))
  expect_equal(reference, figures[names(reference)], tolerance = 1e-12)
  v <- kvo_validate(d$risk, d$event, d$time, h, groups = 2, mu = d$mu, sigma = d$sigma)
  for (name in names(reference)) {
    expect_equal(v[[name]], figures[[name]], tolerance = 1e-10, label = name)
  }
})

test_that("AUC(h), the Brier score and IPA are riskRegression's Score, deaths competing too", {
  skip_if_not_installed("riskRegression")
  skip_if_not_installed("prodlim")
  # Score's formula finds these where the formula is written.
  Hist <- prodlim::Hist
  Surv <- survival::Surv
  d <- curve_cohort()
  h <- 10
  for (competing in c(FALSE, TRUE)) {
    event <- d$event
    if (competing) event[which(event == 0)[seq(1, 200, by = 5)]] <- 2
    v <- kvo_validate(d$risk, event, d$time, h, groups = 2)
    data <- data.frame(time = d$time, event = event, risk = d$risk)
    score <- riskRegression::Score(list(eq = data$risk), formula = Hist(time, event) ~ 1,
                                   data = data, times = h, cause = 1,
                                   metrics = c("auc", "brier"), summary = "ipa",
                                   null.model = TRUE, conf.int = FALSE)
    brier <- as.data.frame(score$Brier$score)
    brier <- brier[brier$model == "eq", ]
    expect_equal(v$brier, brier$Brier, tolerance = 1e-12)
    expect_equal(v$ipa, brier$IPA, tolerance = 1e-10)
    expect_equal(v$auc, as.data.frame(score$AUC$score)$AUC, tolerance = 1e-12)
    if (!competing) {
      reference <- c(brier = brier$Brier, ipa = brier$IPA, auc = as.data.frame(score$AUC$score)$AUC)
      expect_equal(reference, curve_figures()[names(reference)], tolerance = 1e-12)
    }
  }
})

test_that("Royston's D and R2_D are survival's royston, ties and all", {
  skip_if_not_installed("survival")
  for (with_curve in c(TRUE, FALSE)) {
    d <- curve_cohort()
    h <- 10
    v <- if (with_curve) {
      kvo_validate(d$risk, d$event, d$time, h, groups = 2, mu = d$mu, sigma = d$sigma)
    } else {
      kvo_validate(pmax(round(d$risk, 2), 0.01), d$event, d$time, h, groups = 2)  # ties
    }
    x <- if (with_curve) {
      log(2.7182819843292236) * (log(h) - d$mu) / d$sigma
    } else {
      log(-log(1 - pmax(round(d$risk, 2), 0.01)))
    }
    time <- pmin(d$time, h)
    event <- as.integer(d$event == 1 & d$time <= h)
    fit <- survival::coxph(survival::Surv(time, event) ~ x)
    r <- survival::royston(fit, ties = TRUE, adjust = FALSE)
    expect_equal(v$royston_d, unname(r["D"]), tolerance = 1e-8)
    expect_equal(v$royston_d_se, unname(r["se(D)"]), tolerance = 1e-8)
    expect_equal(v$r2_d, unname(r["R.D"]), tolerance = 1e-8)
  }
})

test_that("a group whose risk reaches 1 gives a NaN p-value and a warning naming it", {
  risk <- rep(c(0.1, 0.5), each = 6)
  event <- c(1, 1, 1, 1, 1, 0, rep(1, 6))
  time <- 1:12
  expect_warning(v <- kvo_validate(risk, event, time, 12, groups = rep(c("low", "high"), each = 6)),
                 "the Nam-D'Agostino test has no value (p = NaN): the group 'high'", fixed = TRUE)
  expect_true(is.nan(v$dn_p))
})

test_that("groups from cut() may be missing exactly where the risk is", {
  d <- cohort()
  risk <- replace(d$risk, c(3, 8), NA)
  groups <- cut(risk, stats::quantile(risk, 0:4 / 4, na.rm = TRUE), include.lowest = TRUE)
  v <- suppressWarnings(kvo_validate(risk, d$event, d$time, 5, groups = groups))
  expect_identical(v$n, 78)
  expect_identical(v$table$group, levels(groups))
})
