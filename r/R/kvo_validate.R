# Validation of predicted risks against a cohort's follow-up. The statistics are the compiled
# core's; R checks the arguments' shapes, words the core's faults and draws the plot.

kvo_validate <- function(risk, event, time, horizon, groups = 10) {
  risk <- validation_column(risk, "`risk`")
  event <- validation_column(event, "`event`")
  time <- validation_column(time, "`time`")
  same_length(list(risk = risk, event = event, time = time))
  if (!is.numeric(horizon) || length(horizon) != 1L || is.na(horizon)) {
    stop("`horizon` must be one number of years", call. = FALSE)
  }
  grouping <- validation_groups(groups, length(risk))
  result <- .Call(C_kvo_validate, risk, event, time, as.double(horizon), grouping$index,
                  as.double(grouping$count))
  if (nzchar(result$fault)) {
    stop(validation_fault(result, list(risk = risk, event = event, time = time), grouping),
         call. = FALSE)
  }
  validation_warnings(result)
  table <- result$table
  table <- new_data_frame(c(list(group = grouping$labels[seq_along(table$n)]), table),
                          length(table$n))
  keep <- c("n", "events", "dropped", "observed", "observed_lower", "observed_upper", "expected",
            "oe", "oe_lower", "oe_upper", "c", "c_lower", "c_upper", "c_se", "dn_chisq",
            "dn_df", "dn_p", "slope", "slope_se", "intercept")
  structure(c(result[keep], list(horizon = as.double(horizon), table = table)),
            class = "kvo_validation")
}

print.kvo_validation <- function(x, digits = 3, ...) {
  f <- function(v) format(v, digits = digits)
  pct <- function(v) sprintf("%.1f %%", 100 * v)
  cat(sprintf("Validation at %s years: %d people, %d events up to the horizon\n", f(x$horizon),
              as.integer(x$n), as.integer(x$events)))
  cat(sprintf("Observed risk %s (Kaplan-Meier), expected %s (mean predicted risk)\n",
              pct(x$observed), pct(x$expected)))
  cat(sprintf("O/E %s (95 %% CI %s to %s), intercept ln(O/E) %s\n", f(x$oe), f(x$oe_lower),
              f(x$oe_upper), f(x$intercept)))
  cat(sprintf("Calibration slope %s (SE %s)\n", f(x$slope), f(x$slope_se)))
  cat(sprintf("Nam-D'Agostino chi-square %s on %d df, p = %s\n", f(x$dn_chisq),
              as.integer(x$dn_df), format.pval(x$dn_p, digits = digits)))
  cat(sprintf("Harrell's C %s (95 %% CI %s to %s), follow-up cut at the horizon\n", f(x$c),
              f(x$c_lower), f(x$c_upper)))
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
validation_groups <- function(groups, rows) {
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
  if (anyNA(groups)) {
    stop(sprintf("`groups` has a missing label in row %d", which(is.na(groups))[1L]),
         call. = FALSE)
  }
  factor <- if (is.factor(groups)) groups else factor(groups)
  list(index = as.integer(factor) - 1L, count = nlevels(factor), labels = levels(factor),
       quantiles = FALSE)
}

validation_fault <- function(result, columns, grouping) {
  row <- result$fault_row
  shown <- function(name) format(columns[[name]][row])
  switch(result$fault,
    risk_out_of_range = sprintf("`risk` must be a fraction from 0 to 1; row %d is %s", row,
                                shown("risk")),
    event_not_binary = sprintf("`event` must be 0 or 1; row %d is %s", row, shown("event")),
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
    sprintf("validation failed: %s", result$fault))
}

validation_warnings <- function(result) {
  if (result$dropped > 0) {
    warning(sprintf("`risk` is missing in %d rows; they are left out", as.integer(result$dropped)),
            call. = FALSE)
  }
  if (result$few_events) {
    warning(sprintf("`event`: only %d events up to the horizon; with fewer than 10 the figures are unreliable",
                    as.integer(result$events)), call. = FALSE)
  }
  if (result$dn_df == 0) {
    warning("`groups`: too few events for a Nam-D'Agostino test (groups with fewer than 5 events are merged, and one group was left)",
            call. = FALSE)
  }
  if (is.nan(result$slope)) {
    warning("`risk`: a risk of exactly 0 or 1 has no calibration slope (ln(-ln(1 - risk)) is infinite)",
            call. = FALSE)
  }
}
