# A report a user can read: a data frame of class "kvo_report" whose summary counts the
# statuses that occur, repeats the call's warnings and gives the mean of each number.

# `from` carries the attributes of a report made before onto `report`: each row's warning bits
# ("row_warnings") and the call's horizon warning, from which "warnings" and summary() count
# the warnings of the rows that the report holds.
as_kvo_report <- function(report, from = NULL) {
  attr(report, "row_warnings") <- from$row_warnings
  attr(report, "horizon_warning") <- from$horizon_warning
  attr(report, "warnings") <- report_warnings(report)
  class(report) <- c("kvo_report", "data.frame")
  report
}

# A subset of rows keeps the warning bits of those rows, so that its summary counts only them.
`[.kvo_report` <- function(x, i, j, drop) {
  out <- NextMethod()
  if (!is.data.frame(out)) return(out)
  bits <- attr(x, "row_warnings")
  if (!is.null(bits) && nargs() - !missing(drop) >= 3L && !missing(i)) {
    rows <- seq_len(nrow(x))
    names(rows) <- row.names(x)
    bits <- bits[rows[i]]
  }
  as_kvo_report(out, list(row_warnings = bits, horizon_warning = attr(x, "horizon_warning")))
}

rbind.kvo_report <- function(..., deparse.level = 1) {
  parts <- list(...)
  plain <- lapply(parts, function(part) {
    if (inherits(part, "kvo_report")) class(part) <- "data.frame"
    part
  })
  out <- do.call(rbind, c(plain, list(deparse.level = deparse.level)))
  bits <- unlist(lapply(parts, function(part) {
    attr(part, "row_warnings") %||% raw(NROW(part))
  }))
  horizons <- unique(unlist(lapply(parts, attr, "horizon_warning")))
  as_kvo_report(out, list(row_warnings = bits, horizon_warning = horizons))
}

`%||%` <- function(a, b) if (is.null(a)) b else a

summary.kvo_report <- function(object, ...) {
  if (!is.factor(object$status)) return(NextMethod())
  ok <- !is.na(object$status) & object$status == "ok"
  numbers <- vapply(object, is.double, logical(1))
  means <- vapply(object[numbers], function(x) if (any(ok)) mean(x[ok]) else NA_real_, double(1))
  structure(list(rows = nrow(object), status = table(droplevels(object$status), dnn = NULL),
                 warnings = report_warnings(object), means = means),
            class = "summary.kvo_report")
}

print.summary.kvo_report <- function(x, digits = 4, ...) {
  cat(sprintf("%d rows\n\nStatus:\n", as.integer(x$rows)))
  print(x$status)
  if (length(x$warnings)) cat("\nWarnings:\n", paste0("  ", x$warnings, "\n"), sep = "")
  if (length(x$means)) {
    cat("\nMeans over the rows that are ok:\n")
    print(signif(x$means, digits))
  }
  invisible(x)
}

# The warnings of the rows that a report holds, counted anew, after the call's horizon warning.
report_warnings <- function(object) {
  bits <- attr(object, "row_warnings")
  rows <- if (is.null(bits)) character() else row_warnings(.Call(C_kvo_row_warning_counts, bits))
  c(as.character(attr(object, "horizon_warning")), rows)
}
