# Validation of predicted risks against a cohort's follow-up. The statistics are the compiled
# core's; R checks the arguments' shapes, words the core's faults and draws the plot.

kvo_validate <- function(risk, event, time, horizon, groups = 10, mu = NULL, sigma = NULL,
                         extend = FALSE) {
  if (!is.numeric(horizon) || length(horizon) != 1L || is.na(horizon)) {
    stop("`horizon` must be one number of years", call. = FALSE)
  }
  if (!is.logical(extend) || length(extend) != 1L || is.na(extend)) {
    stop("`extend` must be TRUE or FALSE", call. = FALSE)
  }
  if (is.data.frame(risk)) {
    from_report <- report_risk(risk, horizon, mu, sigma)
    risk <- from_report$risk
    mu <- from_report$mu
    sigma <- from_report$sigma
  }
  risk <- validation_column(risk, "`risk`")
  event <- validation_column(event, "`event`")
  time <- validation_column(time, "`time`")
  columns <- list(risk = risk, event = event, time = time)
  if (is.null(mu) != is.null(sigma)) {
    stop("`mu` and `sigma` go together: give both, or neither", call. = FALSE)
  }
  if (!is.null(mu)) {
    columns$mu <- mu <- validation_column(mu, "`mu`")
    columns$sigma <- sigma <- validation_column(sigma, "`sigma`")
  }
  same_length(columns)
  grouping <- validation_groups(groups, risk)
  result <- .Call(C_kvo_validate, risk, event, time, as.double(horizon), grouping$index,
                  as.double(grouping$count), mu, sigma, extend)
  if (nzchar(result$fault)) {
    stop(validation_fault(result, columns, grouping, horizon), call. = FALSE)
  }
  validation_warnings(result, grouping$labels)
  table <- result$table
  table <- new_data_frame(c(list(group = grouping$labels[seq_along(table$n)]), table),
                          length(table$n))
  keep <- c("n", "events", "dropped", "at_risk", "censored_before", "observed",
            "observed_lower", "observed_upper", "expected", "oe", "oe_lower", "oe_upper",
            "intercept", "citl", "citl_se", "slope", "slope_se", "cox_slope", "cox_slope_se",
            "cox_slope_left_out", "gof_chisq", "gof_df", "gof_p", "dn_chisq", "dn_df", "dn_p",
            "c", "c_lower", "c_upper", "c_se", "royston_d", "royston_d_se", "r2_d", "auc", "brier",
            "ipa", "curve", "competing")
  structure(c(result[keep], list(horizon = as.double(horizon), extend = extend, table = table)),
            class = "kvo_validation")
}

print.kvo_validation <- function(x, digits = 3, ...) {
  f <- function(v) sub("\\.$", "", formatC(v, digits = digits, format = "fg", flag = "#"))
  pct <- function(v) paste(f(100 * v), "%")
  ci <- function(estimate, se) {
    sprintf("%s (95 %% CI %s to %s)", f(estimate), f(estimate - stats::qnorm(0.975) * se),
            f(estimate + stats::qnorm(0.975) * se))
  }
  test <- function(name, chisq, df, p) {
    cat(sprintf("%s chi-square %s on %d df, p = %s\n", name, f(chisq), as.integer(df),
                format.pval(p, digits = digits)))
  }
  cat(sprintf("Validation at %s years: %d people, %d events up to the horizon; %d at risk at it, %d censored before it\n",
              format(x$horizon), as.integer(x$n), as.integer(x$events), as.integer(x$at_risk),
              as.integer(x$censored_before)))
  cat(sprintf("Observed risk %s (%s), expected %s (mean predicted risk)\n", pct(x$observed),
              if (isTRUE(x$competing)) "Aalen-Johansen, other deaths competing" else "Kaplan-Meier",
              pct(x$expected)))
  cat(sprintf("O/E %s (95 %% CI %s to %s), intercept ln(O/E) %s\n", f(x$oe), f(x$oe_lower),
              f(x$oe_upper), f(x$intercept)))
  if (isTRUE(x$curve)) {
    cat(sprintf("Calibration in the large %s, Poisson slope %s\n", ci(x$citl, x$citl_se),
                ci(x$slope, x$slope_se)))
    test("Poisson group", x$gof_chisq, x$gof_df, x$gof_p)
  } else {
    cat("Calibration in the large, Poisson slope and Poisson group test: NA (they need each person's mu and sigma)\n")
  }
  cat(sprintf("Cox slope %s, no exact null value\n", ci(x$cox_slope, x$cox_slope_se)))
  test("Nam-D'Agostino", x$dn_chisq, x$dn_df, x$dn_p)
  cat(sprintf("Harrell's C %s (95 %% CI %s to %s), follow-up cut at the horizon\n", f(x$c),
              f(x$c_lower), f(x$c_upper)))
  cat(sprintf("Royston's D %s, R2_D %s\n", ci(x$royston_d, x$royston_d_se), f(x$r2_d)))
  cat(sprintf("AUC at the horizon %s, Brier score %s, IPA %s\n", f(x$auc), f(x$brier),
              f(x$ipa)))
  invisible(x)
}

summary.kvo_validation <- function(object, ...) {
  structure(object, class = c("summary.kvo_validation", "kvo_validation"))
}

print.summary.kvo_validation <- function(x, digits = 3, ...) {
  print.kvo_validation(x, digits = digits)
  cat("\nBy group (observed: Kaplan-Meier risk with its 95 % interval):\n")
  print(x$table, digits = digits, row.names = FALSE)
  invisible(x)
}

plot.kvo_validation <- function(x, main = "Calibration", xlab = NULL, ylab = NULL, ...) {
  t <- x$table
  if (is.null(xlab)) xlab <- sprintf("Predicted risk at %s years", format(x$horizon))
  if (is.null(ylab)) ylab <- "Observed risk (Kaplan-Meier)"
  top <- max(c(t$expected, t$observed_upper), na.rm = TRUE)
  limits <- c(0, if (is.finite(top) && top > 0) top * 1.05 else 1)
  graphics::plot(t$expected, t$observed, xlim = limits, ylim = limits, xlab = xlab,
                 ylab = ylab, main = main, pch = 19, ...)
  graphics::abline(0, 1, lty = 2, col = "grey40")
  spread <- t$observed_upper > t$observed_lower
  if (any(spread)) {
    graphics::arrows(t$expected[spread], t$observed_lower[spread], t$expected[spread],
                     t$observed_upper[spread], angle = 90, code = 3, length = 0.04)
  }
  graphics::mtext(sprintf("O/E %.2f (%.2f to %.2f), slope %.2f, C %.3f", x$oe, x$oe_lower,
                          x$oe_upper, x$slope, x$c), side = 3, line = 0.4, cex = 0.85)
  invisible(x)
}

# --- Helpers --------------------------------------------------------------------------------

# The risk at the horizon from a report of kvo_report(): its column p<horizon>, with mu and
# sigma when it has them (parameters = TRUE).
report_risk <- function(report, horizon, mu, sigma) {
  if (!is.null(mu) || !is.null(sigma)) {
    stop("`mu` and `sigma`: a report brings its own; give them only with a vector of risks",
         call. = FALSE)
  }
  column <- .Call(C_kvo_horizon_names, as.double(horizon))
  if (is.na(column) || is.null(report[[column]])) {
    stop(sprintf("`risk`: the report has no column %s; make it with `horizons = %s`",
                 if (is.na(column)) "for this horizon" else column, format(horizon)),
         call. = FALSE)
  }
  list(risk = report[[column]], mu = report[["mu"]], sigma = report[["sigma"]])
}

# A numeric column as doubles; logicals become 0 and 1 (an event given as TRUE/FALSE).
validation_column <- function(x, label) {
  if (is.factor(x) || !(is.numeric(x) || is.logical(x)) ||
      inherits(x, c("Date", "POSIXt", "difftime"))) {
    stop(sprintf("%s must be numeric, not %s", label, class(x)[1L]), call. = FALSE)
  }
  as.double(x)
}

same_length <- function(columns) {
  n <- lengths(columns)
  if (any(n != n[1L])) {
    bad <- which(n != n[1L])[1L]
    stop(sprintf("`%s` has %d values, but `%s` has %d; give one per person", names(n)[bad],
                 n[bad], names(n)[1L], n[1L]), call. = FALSE)
  }
}

# A number of quantile groups, or a label per person (a factor keeps its levels' order).
# Labels may be missing where the risk is missing, as cut() leaves them.
validation_groups <- function(groups, risk) {
  rows <- length(risk)
  if (length(groups) == 1L && rows != 1L) {
    if (!is.numeric(groups) || is.na(groups) || groups < 1 || groups != round(groups)) {
      stop("`groups` must be a whole number of groups (1 or more) or a label per person",
           call. = FALSE)
    }
    return(list(index = NULL, count = groups, labels = seq_len(groups), quantiles = TRUE))
  }
  if (length(groups) != rows) {
    stop(sprintf("`groups` has %d labels, but `risk` has %d values; give one per person",
                 length(groups), rows), call. = FALSE)
  }
  unlabelled <- is.na(groups) & !is.na(risk)
  if (any(unlabelled)) {
    stop(sprintf("`groups` has a missing label in row %d, which has a risk",
                 which(unlabelled)[1L]), call. = FALSE)
  }
  factor <- if (is.factor(groups)) groups else factor(groups)
  list(index = as.integer(factor) - 1L, count = nlevels(factor), labels = levels(factor),
       quantiles = FALSE)
}

validation_fault <- function(result, columns, grouping, horizon) {
  row <- result$fault_row
  shown <- function(name) format(columns[[name]][row])
  switch(result$fault,
    risk_out_of_range = sprintf("`risk` must be a fraction from 0 to 1; row %d is %s", row,
                                shown("risk")),
    event_not_binary = sprintf("`event` must be 0, 1 or 2 (death from another cause); row %d is %s",
                               row, shown("event")),
    time_missing = sprintf("`time` is missing in row %d", row),
    time_negative = sprintf("`time` must not be negative; row %d is %s", row, shown("time")),
    horizon_not_positive = "`horizon` must be a positive number of years",
    groups_too_few = "`groups` must be a whole number of groups (1 or more) or a label per person",
    group_empty = if (grouping$quantiles) {
      sprintf("`groups`: %d groups for %d people with a risk; some would be empty",
              as.integer(grouping$count), as.integer(sum(!is.na(columns$risk))))
    } else {
      sprintf("`groups`: the group '%s' has nobody with a risk", grouping$labels[row])
    },
    no_people = "`risk` is missing in every row",
    event_at_time_zero = sprintf("`event`: row %d has an event at `time` 0, before follow-up began",
                                 row),
    horizon_beyond_follow_up = sprintf(
      "`horizon`: nobody is followed up to %s years (the longest follow-up is %s); give `extend = TRUE` to take the Kaplan-Meier risk at the last follow-up",
      format(horizon), format(max(columns$time[!is.na(columns$risk)]), digits = 3)),
    parameters_missing = sprintf("`mu` and `sigma` must be numbers (sigma above 0) where `risk` is given; row %d has mu %s and sigma %s",
                                 row, shown("mu"), shown("sigma")),
    sprintf("validation failed: %s", result$fault))
}

validation_warnings <- function(result, labels) {
  if (result$dropped > 0) {
    warning(sprintf("`risk` is missing in %d rows; they are left out", as.integer(result$dropped)),
            call. = FALSE)
  }
  if (result$few_events) {
    warning(sprintf("`event`: only %d events up to the horizon; with fewer than 10 the figures are unreliable",
                    as.integer(result$events)), call. = FALSE)
  }
  for (test in list(c("gof", "Poisson group test"), c("dn", "Nam-D'Agostino test"))) {
    if (is.nan(result[[paste0(test[1], "_chisq")]]) && isTRUE(result$curve || test[1] == "dn")) {
      warning(sprintf("`groups`: the %s has no value (p = NaN): the group '%s' has no variance (a risk that reaches 1, or nothing observed or expected)",
                      test[2], labels[result[[paste0(test[1], "_nan_group")]]]), call. = FALSE)
    }
  }
  if (result$cox_slope_left_out > 0) {
    warning(sprintf("`risk`: %d risks of exactly 0 or 1 are left out of the Cox slope (ln(-ln(1 - risk)) is infinite)",
                    as.integer(result$cox_slope_left_out)), call. = FALSE)
  }
}
