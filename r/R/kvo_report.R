# The R side checks the caller's arguments, turns columns into doubles and hands them to the
# compiled core in one call. Every reading rule, status and value is the core's.

kvo_report <- function(age, sex, tc, hdl, smoking, sbp, diabetes, lvh,
                       chol_unit = "mg/dl", window_rules = FALSE,
                       sex_codes = c(1, 2), horizons = c(4, 6, 8, 10, 12),
                       parameters = FALSE, dec = ".", na = character()) {
  inputs <- list(age = age, sex = sex, tc = tc, hdl = hdl, smoking = smoking, sbp = sbp,
                 diabetes = diabetes, lvh = lvh)
  rules <- input_rules(chol_unit, window_rules, sex_codes, dec, na)
  report_rows(inputs, sprintf("`%s`", names(inputs)), rules, report_columns(horizons, parameters))
}

kvo_report_df <- function(data, columns = c(), set = c(), id = NULL, ...) {
  if (!is.data.frame(data)) stop("`data` must be a data frame", call. = FALSE)
  options <- report_options(...)
  found <- find_inputs(data, columns, set, options$rules)
  # The id column is checked before the report, so that a wrong one warns about no row.
  if (!is.null(id)) {
    id_column <- find_id(data, id)
    if (.Call(C_kvo_names_a_report_column, enc2utf8(names(data)[id_column]))) {
      stop(sprintf("`id`: the column '%s' has the name of a column of the report; rename it first",
                   names(data)[id_column]), call. = FALSE)
    }
  }
  report <- report_rows(found$values, found$labels, options$rules, options$columns)
  if (is.null(id)) return(report)
  as_kvo_report(new_data_frame(c(data[id_column], report), nrow(report)), attributes(report))
}

kvo_texts <- function(age, sex, tc, hdl, smoking, sbp, diabetes, lvh,
                      chol_unit = "mg/dl", window_rules = FALSE,
                      sex_codes = c(1, 2), dec = c(",", ".")) {
  inputs <- list(age = age, sex = sex, tc = tc, hdl = hdl, smoking = smoking, sbp = sbp,
                 diabetes = diabetes, lvh = lvh)
  rules <- input_rules(chol_unit, window_rules, sex_codes)
  columns <- input_columns(inputs, sprintf("`%s`", names(inputs)), rules)
  new_data_frame(.Call(C_kvo_text_rows, columns$values, columns$rows, columns$rules,
                       match.arg(dec)), columns$rows)
}

kvo_average_risk <- function(age, female) {
  columns <- conversion_columns(age, female, c("`age`", "`female`"))
  new_data_frame(list(avg_pct = .Call(C_kvo_average_risk_rows, columns$number, columns$female,
                                      columns$rows)), columns$rows)
}

kvo_infarct_age <- function(pct, female) {
  columns <- conversion_columns(pct, female, c("`pct`", "`female`"))
  new_data_frame(list(infarct_age = .Call(C_kvo_infarct_age_rows, columns$number,
                                          columns$female, columns$rows)), columns$rows)
}

# --- Helpers --------------------------------------------------------------------------------

new_data_frame <- function(columns, rows) {
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}

# The report of eight input columns, `labels` naming them in messages. The rows' warnings are
# given once per call, with their counts, and kept as the attribute "warnings".
report_rows <- function(values, labels, rules, shape) {
  columns <- input_columns(values, labels, rules)
  out <- .Call(C_kvo_report_rows, columns$values, columns$rows, columns$rules,
               report_threads(), shape$horizons, shape$parameters)
  if (is.null(out)) interrupt_again()
  horizons <- horizon_warning(shape$horizons)
  warnings <- c(horizons, row_warnings(attr(out, "warnings")))
  for (text in warnings) warning(text, call. = FALSE)
  bits <- attr(out, "row_warnings")
  attr(out, "warnings") <- NULL
  attr(out, "row_warnings") <- NULL
  as_kvo_report(new_data_frame(out, columns$rows),
                list(row_warnings = bits, horizon_warning = horizons))
}

# Ctrl-C stopped the compiled code, whose threads have ended: the caller gets R's own interrupt,
# which tryCatch(interrupt = ) sees and which otherwise ends the command at the prompt.
interrupt_again <- function() {
  signalCondition(structure(list(), class = c("interrupt", "condition")))
  invokeRestart("abort")
}

# The core's words for the rows that raised each warning, with this package's advice.
row_warnings <- function(counts) {
  advice <- c(
    chol_looks_mmol = "; if the data give cholesterol in mmol/l, use chol_unit = \"mmol/l\"",
    chol_looks_mg_dl = "; if the data give cholesterol in mg/dl, leave chol_unit at \"mg/dl\"")
  lines <- .Call(C_kvo_row_warning_lines, counts)
  raised <- names(counts)[counts > 0]
  hints <- advice[raised]
  hints[is.na(hints)] <- ""
  paste0(lines[counts > 0], hints)
}

horizon_warning <- function(horizons) {
  text <- .Call(C_kvo_horizons_outside_fit, horizons)
  if (nzchar(text)) text else character()
}

# The horizons' columns and whether mu and sigma are wanted, checked.
report_columns <- function(horizons, parameters) {
  if (!is.numeric(horizons) || is.object(horizons) || !length(horizons)) {
    stop("`horizons` must be numbers of years, e.g. c(5, 7.5)", call. = FALSE)
  }
  horizons <- as.double(horizons)
  names <- .Call(C_kvo_horizon_names, horizons)
  bad <- which(is.na(names))
  if (length(bad)) {
    stop(sprintf("`horizons` must be positive numbers of years, not %s", format(horizons[bad[1L]])),
         call. = FALSE)
  }
  if (anyDuplicated(names)) {
    stop(sprintf("`horizons` has %s twice", format(horizons[anyDuplicated(names)])), call. = FALSE)
  }
  if (!is.logical(parameters) || length(parameters) != 1L || is.na(parameters)) {
    stop("`parameters` must be TRUE or FALSE", call. = FALSE)
  }
  list(horizons = horizons, parameters = parameters)
}

report_threads <- function() {
  threads <- getOption("rizikoinfarktu.threads", 2L)
  most <- .Call(C_kvo_max_threads)
  if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) ||
      threads != trunc(threads) || threads < 1 || threads > most) {
    stop(sprintf("option rizikoinfarktu.threads must be a whole number of threads from 1 to %d, not %s",
                 most, deparse(threads)), call. = FALSE)
  }
  as.integer(threads)
}

# The reading options and the report's columns that kvo_report_df() passes on through `...`.
report_options <- function(chol_unit = "mg/dl", window_rules = FALSE,
                           sex_codes = c(1, 2), horizons = c(4, 6, 8, 10, 12),
                           parameters = FALSE, dec = ".", na = character()) {
  list(rules = input_rules(chol_unit, window_rules, sex_codes, dec, na),
       columns = report_columns(horizons, parameters))
}

# A number column: doubles, integers and logicals go to the compiled code as they are, which
# reads NA of each; SPSS's own missing values become NA, 64-bit integers doubles; anything else
# is the caller's mistake. Classes are told by name, so that no package need be installed.
as_number_column <- function(x, label, field = NA_integer_, rules = NULL) {
  if (inherits(x, "integer64")) return(integer64_as_double(x, label))
  # Text cells (read.csv with colClasses = "character", a column of strings) are read by the
  # core's rules, as the batch tool reads its cells.
  if (!is.null(rules) && !is.na(field) && is.character(x)) {
    return(.Call(C_kvo_cell_numbers, enc2utf8(as.character(x)), field, rules$dec == ",",
                 enc2utf8(rules$na)))
  }
  if (inherits(x, "haven_labelled")) x <- labelled_as_double(x)
  if (is.factor(x) || !(is.numeric(x) || is.logical(x)) || is.object(x) && !is_plain_number(x)) {
    stop(sprintf("%s must be numeric, integer or logical, not %s", label, class(x)[1L]),
         call. = FALSE)
  }
  if (is.double(x) || is.integer(x) || is.logical(x)) x else as.double(x)
}

# A number that only carries a class of its own (units, labels): its values are the numbers.
is_plain_number <- function(x) {
  !inherits(x, c("Date", "POSIXt", "difftime", "integer64")) && typeof(x) %in% c("double", "integer", "logical")
}

# bit64's integer64 keeps the bits of 64-bit integers in doubles: read as doubles they would be
# nonsense, so they are converted by bit64 itself (exact within 2^53, far beyond 16 bits).
integer64_as_double <- function(x, label) {
  if (!requireNamespace("bit64", quietly = TRUE)) {
    stop(sprintf("%s is of class integer64, which needs the package bit64 to be read; convert it with as.numeric() first", label), call. = FALSE)
  }
  as.double(x)
}

# haven's labelled SPSS columns name their own missing values (na_values, na_range).
labelled_as_double <- function(x) {
  values <- as.double(unclass(x))
  missing <- values %in% attr(x, "na_values")
  range <- attr(x, "na_range")
  if (length(range) == 2L) missing <- missing | (!is.na(values) & values >= range[1L] & values <= range[2L])
  values[missing] <- NA_real_
  attributes(values) <- NULL
  values
}

# The common length of columns that R would recycle: each has that length or length 1.
common_rows <- function(lengths, labels) {
  longer <- which(lengths != 1L)
  rows <- if (length(longer)) lengths[longer[1L]] else 1L
  bad <- which(lengths != 1L & lengths != rows)
  if (length(bad)) {
    stop(sprintf("%s has %d values, but %s has %d; give each %d values or 1", labels[bad[1L]],
                 lengths[bad[1L]], labels[longer[1L]], rows, rows), call. = FALSE)
  }
  as.double(rows)
}

# The input columns as the core reads them, and the rules for them: sex given as labels (a
# factor or strings) becomes the core's codes here, matched by label, never by factor code.
input_columns <- function(inputs, labels, rules) {
  sex <- inputs[[2L]]
  if (is.factor(sex) || is.character(sex)) {
    inputs[[2L]] <- sex_label_values(sex, rules)
    rules$male <- 1
    rules$female <- 2
  } else if (rules$codes$words) {
    stop(sprintf("%s holds numbers, but `sex_codes` are the words %s; give sex as labels (a ",
                 labels[2L], paste0("\"", rules$sex_codes, "\"", collapse = ", ")),
         "factor or strings) or `sex_codes` as numbers", call. = FALSE)
  }
  values <- mapply(as_number_column, inputs, labels, seq_along(inputs) - 1L,
                   MoreArgs = list(rules = rules), SIMPLIFY = FALSE, USE.NAMES = FALSE)
  list(values = values, rows = common_rows(lengths(values), labels),
       rules = unname(rules[c("mmol", "window_rules", "male", "female")]))
}

sex_label_values <- function(sex, rules) {
  codes <- rules$codes
  label_values <- function(x) {
    .Call(C_kvo_sex_label_values, enc2utf8(as.character(x)), codes$male_text, codes$female_text,
          rules$window_rules)
  }
  if (is.factor(sex)) return(label_values(levels(sex))[as.integer(sex)])
  label_values(sex)
}

conversion_columns <- function(number, female, labels) {
  number <- as.double(as_number_column(number, labels[1L]))
  if (is.factor(female) || !(is.logical(female) || is.numeric(female))) {
    stop(sprintf("%s must be logical (or 0/1), not %s", labels[2L], class(female)[1L]),
         call. = FALSE)
  }
  if (is.numeric(female) && any(!is.na(female) & female != 0 & female != 1)) {
    bad <- female[!is.na(female) & female != 0 & female != 1][1L]
    stop(sprintf("%s must be logical (or 0/1), not %s; for a sex column coded 1 and 2, give %s",
                 labels[2L], format(bad), "`sex == 2`"), call. = FALSE)
  }
  female <- as.logical(female)
  list(number = number, female = female,
       rows = common_rows(c(length(number), length(female)), labels))
}

input_rules <- function(chol_unit, window_rules, sex_codes, dec = ".", na = character()) {
  if (!identical(dec, ".") && !identical(dec, ",")) {
    stop("`dec` must be \".\" or \",\", the decimal separator of text cells", call. = FALSE)
  }
  if (!is.character(na) || anyNA(na)) {
    stop("`na` must be character: the data's own codes of a missing value, e.g. \"-9\"",
         call. = FALSE)
  }
  if (!is.logical(window_rules) || length(window_rules) != 1L || is.na(window_rules)) {
    stop("`window_rules` must be TRUE or FALSE", call. = FALSE)
  }
  expected <- "expected two different codes of male and female, e.g. c(1, 2) or c(\"M\", \"F\")"
  if (!(is.numeric(sex_codes) || is.character(sex_codes)) || is.factor(sex_codes) ||
      length(sex_codes) != 2L || anyNA(sex_codes)) {
    stop(paste("`sex_codes`:", expected), call. = FALSE)
  }
  codes <- .Call(C_kvo_sex_codes, if (is.character(sex_codes)) enc2utf8(sex_codes)
                                  else as.double(sex_codes))
  if (is.character(codes)) {
    stop(sprintf("`sex_codes` %s: %s; %s", paste(format(sex_codes), collapse = ", "), codes,
                 expected), call. = FALSE)
  }
  list(mmol = chol_unit_mmol(chol_unit), window_rules = window_rules, male = codes$male,
       female = codes$female, codes = codes, sex_codes = sex_codes, dec = dec, na = na)
}

input_names <- function() .Call(C_kvo_input_names)

# TRUE for mmol/l, by the core's names and their aliases ("mg", "mmol"); R's partial matching of
# the names kept, as match.arg() took them before.
chol_unit_mmol <- function(chol_unit) {
  units <- .Call(C_kvo_chol_units)
  if (is.character(chol_unit) && length(chol_unit) == 1L && !is.na(chol_unit)) {
    mmol <- units$mmol[chol_unit]
    if (is.na(mmol)) mmol <- units$mmol[units$names[pmatch(chol_unit, units$names)]]
    if (!is.na(mmol)) return(unname(mmol))
  }
  stop(sprintf("`chol_unit` should be one of %s, not %s",
               paste0("\"", names(units$mmol), "\"", collapse = ", "), deparse(chol_unit)),
       call. = FALSE)
}

# The headers of `data`, for a message about a column it lacks.
headers_found <- function(data) {
  paste("data has the columns", .Call(C_kvo_headers_shown, enc2utf8(as.character(names(data)))))
}

# The names of `columns` or `set`; every value must have one.
given_names <- function(given, argument) {
  if (!length(given)) return(character())
  if (is.null(names(given)) || any(names(given) == "")) {
    stop(sprintf("`%s` must be named, e.g. %s", argument,
                 if (argument == "set") "c(lvh = 0)" else "c(tc = \"TOTCHOL\")"), call. = FALSE)
  }
  enc2utf8(names(given))
}

# Where each input comes from, decided by the core as the batch tool decides it; a fault is
# worded here in the arguments' own terms.
find_inputs <- function(data, columns, set, rules) {
  if (length(columns) && !is.character(columns)) {
    stop("`columns` must be a named character vector, e.g. c(tc = \"TOTCHOL\")", call. = FALSE)
  }
  plan <- .Call(C_kvo_plan_columns, enc2utf8(as.character(names(data))),
                given_names(columns, "columns"), enc2utf8(as.character(unname(columns))),
                given_names(set, "set"))
  if (!plan$ok) stop(plan_message(plan, data, set), call. = FALSE)
  names <- input_names()
  values <- vector("list", length(names))
  labels <- character(length(names))
  for (i in seq_along(names)) {
    if (!is.na(plan$set[i])) {
      labels[i] <- sprintf("`set` %s", names[i])
      values[[i]] <- checked_set_value(i, names[i], set[[plan$set[i]]], rules)
    } else {
      labels[i] <- sprintf("column '%s' (%s)", names(data)[plan$column[i]], names[i])
      values[[i]] <- data[[plan$column[i]]]
    }
  }
  list(values = values, labels = labels)
}

plan_message <- function(plan, data, set) {
  switch(plan$fault,
    unknown_input = sprintf("`%s`: unknown column name '%s' (%s)",
                            if (plan$by_set) "set" else "columns", plan$name,
                            paste(input_names(), collapse = ", ")),
    given_twice = sprintf("%s is given twice (by `columns` or `set`); give each column once",
                          plan$input),
    set_beside_column = sprintf("set = c(%s = %s), but data has a column '%s' too; give %s once",
                                plan$input, format(set[[plan$set_entry]]), plan$input,
                                plan$input),
    no_column = sprintf(paste0("no column '%s' for %s (map it with columns = c(%s = \"HEADER\")",
                               " or give it with set = c(%s = VALUE)); %s"),
                        plan$name, plan$input, plan$input, plan$input, headers_found(data)),
    column_twice = sprintf("data has the column '%s' twice", plan$name),
    column_for_two = sprintf("`columns`: the column '%s' would feed both %s and %s; give each input its own column",
                             plan$name, plan$first_input, plan$input))
}

# A `set` value serves every row; one that the rules refuse is the caller's mistake.
checked_set_value <- function(index, name, value, rules) {
  if (length(value) != 1L) stop(sprintf("`set` %s must be one value", name), call. = FALSE)
  inputs <- rep(list(0), length(input_names()))
  # The sex beside the value checked is the man's code, a word where the codes are words.
  inputs[[2L]] <- rules$sex_codes[1L]
  inputs[[index]] <- value
  columns <- input_columns(inputs, sprintf("`set` %s", input_names()), rules)
  status <- .Call(C_kvo_input_status, index - 1L, as.double(columns$values[[index]]),
                  columns$rules)
  if (status != "ok") {
    stop(sprintf("set = c(%s = %s) gives %s", name, format(value), status), call. = FALSE)
  }
  value
}

find_id <- function(data, id) {
  if (!is.character(id) || length(id) != 1L || is.na(id)) {
    stop("`id` must be one column name", call. = FALSE)
  }
  hit <- .Call(C_kvo_find_column, enc2utf8(as.character(names(data))), enc2utf8(id))
  if (length(hit) && is.na(hit)) {
    stop(sprintf("data has the column '%s' twice", id), call. = FALSE)
  }
  if (!length(hit)) {
    stop(sprintf("no column '%s' for `id`; %s", id, headers_found(data)), call. = FALSE)
  }
  hit
}
