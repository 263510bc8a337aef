\name{kvo_report}
\alias{kvo_report}
\title{The Framingham coronary risk report of 'Riziko infarktu', row by row}
\description{
  The risk of a coronary heart disease event at 4, 6, 8, 10 and 12 years by the equation of
  Anderson, Odell, Wilson and Kannel (1991), the 10-year risk of the ideal person of the same
  age and sex, the average 10-year risk of that age and sex, the two relative risks and the
  infarct age: the numbers of the program's main window and of its batch tool, bit for bit,
  with a status for every row.
}
\usage{
kvo_report(age, sex, tc, hdl, smoking, sbp, diabetes, lvh,
           chol_unit = "mg/dl", window_rules = FALSE,
           sex_codes = c(1, 2), horizons = c(4, 6, 8, 10, 12),
           parameters = FALSE, dec = ".", na = character())
}
\arguments{
  \item{age}{age in years.}
  \item{sex}{sex, coded by \code{sex_codes}.}
  \item{tc, hdl}{total and HDL cholesterol, in \code{chol_unit}.}
  \item{smoking, diabetes, lvh}{0 or 1 (or \code{FALSE}/\code{TRUE}): smoking, diabetes, left
    ventricular hypertrophy on the ECG.}
  \item{sbp}{systolic blood pressure in mm Hg.}
  \item{chol_unit}{\code{"mg/dl"} (or \code{"mg"}), the equation's unit, or \code{"mmol/l"}
    (or \code{"mmol"}): then \code{tc} and \code{hdl} are multiplied by 38.67 first.}
  \item{window_rules}{\code{FALSE}: sex must be one of \code{sex_codes} and the yes/no inputs
    0 or 1. \code{TRUE}: any integer is taken as the window takes it (every sex code but the
    male one gives the female form of the equation).}
  \item{sex_codes}{the codes of male and female in \code{sex}, e.g. \code{c(1, 0)}.}
  \item{dec}{the decimal separator of text inputs, \code{"."} or \code{","}.}
  \item{na}{the data's own codes of a missing value in text inputs, e.g. \code{"-9"},
    besides those always read as missing: an empty cell, \code{"NA"}, \code{"."}, Stata's and
    SAS's \code{".a"} to \code{".z"}, \code{"#N/A"}, \code{"<NA>"} and \code{"$null$"}.
    Character inputs are read as the batch tool reads its cells: whole numbers or decimals; any
    other text, \code{"5e1"} among them, gives the status \code{not_a_number}.}
  \item{horizons}{the years at which the risk is wanted, any positive numbers: each gets a
    column \code{p} and the number, e.g. \code{p7.5}. Whole years give exactly the window's
    numbers. The equation was fitted on 4 to 12 years of follow-up: a horizon outside that
    range gives a warning.}
  \item{parameters}{\code{TRUE} adds each row's \code{mu} and \code{sigma}, the Weibull
    parameters of the equation, from which the risk at any time follows (see Details).}
}
\details{
  The inputs are numeric, integer or logical vectors; a character or factor vector is an
  error that names the argument. Vectors of length 1 are recycled; any other length must be
  the common length.

  Each input is read by the batch tool's rules, in the order of the arguments, and the first
  that fails names the status: \code{NA} (or \code{NaN}) is \code{missing:NAME}; a fraction
  is rounded to the nearest integer, halves to even, as the window rounds; a value outside
  -32768..32767, or a code that is not allowed, is \code{out_of_range:NAME}; an age, total
  cholesterol, HDL or systolic pressure below 1 is \code{below_one:NAME}; a row for which the
  equation has no finite result is \code{no_result}.

  Rows whose inputs look implausible give one warning per call and kind, with the count of
  rows, as the batch tool warns: ages outside 30-74, the ages the equation was fitted on;
  with \code{chol_unit = "mg/dl"}, a total cholesterol below 20 or an HDL below 5 (values
  that look like mmol/l); with \code{chol_unit = "mmol/l"}, a total cholesterol above 20 or
  an HDL above 5 (values that look like mg/dl). The warnings never change a status or a
  value, and the result keeps their texts as the attribute \code{"warnings"}.

  With \code{parameters = TRUE}, the risk within \code{t} years is, as the package computes
  it in double precision before rounding to single precision,
  \deqn{p = 1 - \exp(-B^{(\ln t - \mu) / \sigma})}{p = 1 - exp(-B^((log(t) - mu) / sigma))}
  where the base \eqn{B} is 2.718282 in single precision, 2.7182819843292236, slightly above
  \eqn{e}, as in the program; in R, \code{1 - exp(-2.7182819843292236^((log(t) - mu) /
  sigma))}.

  Large inputs are shared among threads: \code{options(rizikoinfarktu.threads = N)} sets
  their number, a whole number from 1 to 1024 (2 by default). Where a thread cannot start,
  the others do its share. The results do not depend on it.

  A long call stops within a fraction of a second when interrupted (Ctrl-C, or Esc in
  RStudio): its threads stop, and R's interrupt follows, which \code{tryCatch(interrupt = )}
  can catch.
}
\value{
  A data frame of class \code{kvo_report}, whose \code{summary()} counts the statuses that
  occur, the warnings of the rows it holds (counted anew for a subset of rows or an
  \code{rbind()} of reports) and the means of the ok rows, with one row per input row: \code{status}, a factor whose levels are all the
  statuses of the batch tool in its order (\code{ok}, \code{no_result}, \code{malformed},
  \code{missing:age} ... \code{below_one:lvh}; \code{malformed} only ever occurs in the batch
  tool's text input), so that tables of statuses from different
  calls line up; then a column per horizon, by default \code{p4}, \code{p6}, \code{p8},
  \code{p10}, \code{p12} (fractions), then \code{p10_ideal}, \code{avg_pct} (percent),
  \code{rel_ideal}, \code{rel_avg} and \code{infarct_age} (years), which do not depend on
  the horizons. Each value is the program's single-precision number, held exactly in a
  double; it is \code{NA} in a row that is not \code{ok}. With \code{parameters = TRUE},
  \code{mu} and \code{sigma} follow as doubles, \code{NA} likewise.
}
\references{
  Anderson KM, Odell PM, Wilson PWF, Kannel WB. Cardiovascular disease risk profiles.
  American Heart Journal 1991;121:293-298.
}
\seealso{
  \code{\link{rizikoinfarktu-package}} for the ideal person and the average-risk line,
  \code{\link{kvo_validate}} to validate the risks on a cohort,
  \code{\link{kvo_report_df}} for a data frame with its own column names,
  \code{\link{kvo_texts}} for the window's texts.
}
\examples{
# The main window's default inputs: a man of 55, and the paper's woman (the same with sex 2).
kvo_report(age = 55, sex = c(1, 2), tc = 240, hdl = 45, smoking = 1, sbp = 130,
           diabetes = 0, lvh = 0)

# A missing value and an impossible code each get their own status.
r <- kvo_report(age = c(55, 61, 47), sex = c(1, 2, 3), tc = c(6.2, 5.8, 5.1),
                hdl = c(1.16, NA, 1.3), smoking = 0, sbp = 140, diabetes = 0, lvh = 0,
                chol_unit = "mmol/l")
r[, c("status", "p10", "infarct_age")]
table(r$status)[table(r$status) > 0]

# The risk at 5 and 7.5 years, and the parameters that give it at any time.
r <- kvo_report(55, 1, 240, 45, 1, 130, 0, 0, horizons = c(5, 7.5), parameters = TRUE)
r
with(r, 1 - exp(-2.7182819843292236^((log(7.5) - mu) / sigma)))
}
