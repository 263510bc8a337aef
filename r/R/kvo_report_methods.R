# A report a user can read: a data frame of class "kvo_report" whose summary counts the
# statuses that occur, repeats the call's warnings and gives the mean of each number.

# `from` carries the attributes of a report made before (its warnings) onto `report`.
as_kvo_report <- function(report, from = NULL) {
  if (!is.null(from$warnings)) attr(report, "warnings") <- from$warnings
  class(report) <- c("kvo_report", "data.frame")
  report
}

summary.kvo_report <- function(object, ...) {
  if (!is.factor(object$status)) return(NextMethod())
  ok <- !is.na(object$status) & object$status == "ok"
  numbers <- vapply(object, is.double, logical(1))
  means <- vapply(object[numbers], function(x) if (any(ok)) mean(x[ok]) else NA_real_, double(1))
  structure(list(rows = nrow(object), status = table(droplevels(object$status), dnn = NULL),
                 warnings = as.character(attr(object, "warnings")), means = means),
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
