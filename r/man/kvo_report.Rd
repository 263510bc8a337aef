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
           chol_unit = c("mg/dl", "mmol/l"), window_rules = FALSE,
           sex_codes = c(1, 2))
}
\arguments{
  \item{age}{age in years.}
  \item{sex}{sex, coded by \code{sex_codes}.}
  \item{tc, hdl}{total and HDL cholesterol, in \code{chol_unit}.}
  \item{smoking, diabetes, lvh}{0 or 1 (or \code{FALSE}/\code{TRUE}): smoking, diabetes, left
    ventricular hypertrophy on the ECG.}
  \item{sbp}{systolic blood pressure in mm Hg.}
  \item{chol_unit}{\code{"mg/dl"}, the equation's unit, or \code{"mmol/l"}: then \code{tc}
    and \code{hdl} are multiplied by 38.67 first.}
  \item{window_rules}{\code{FALSE}: sex must be one of \code{sex_codes} and the yes/no inputs
    0 or 1. \code{TRUE}: any integer is taken as the window takes it (every sex code but the
    male one gives the female form of the equation).}
  \item{sex_codes}{the codes of male and female in \code{sex}, e.g. \code{c(1, 0)}.}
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

  Large inputs are shared among threads: \code{options(rizikoinfarktu.threads = N)} sets
  their number (2 by default, 1 for none); a thread takes at least 50,000 rows. The results
  do not depend on it.
}
\value{
  A data frame of class \code{kvo_report}, whose \code{summary()} counts the statuses that
  occur, shows the report's warnings and the means of the ok rows, with one row per input row: \code{status}, a factor whose levels are all the
  statuses of the batch tool in its order (\code{ok}, \code{no_result}, \code{malformed},
  \code{missing:age} ... \code{below_one:lvh}; \code{malformed} and \code{not_a_number:NAME}
  only ever occur in the batch tool's text input), so that tables of statuses from different
  calls line up; then \code{p4}, \code{p6}, \code{p8}, \code{p10}, \code{p12} (fractions),
  \code{p10_ideal}, \code{avg_pct} (percent), \code{rel_ideal}, \code{rel_avg} and
  \code{infarct_age} (years). Each value is the program's single-precision number, held
  exactly in a double; it is \code{NA} in a row that is not \code{ok}.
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
}
