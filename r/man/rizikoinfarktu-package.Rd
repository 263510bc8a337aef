\name{rizikoinfarktu-package}
\alias{rizikoinfarktu-package}
\alias{rizikoinfarktu}
\docType{package}
\title{Exact Framingham coronary risk reports, and their validation on a cohort}
\description{
  The coronary heart disease risk-profile equation of the Framingham study, as published by
  Anderson, Odell, Wilson and Kannel (1991), computed bit for bit as the desktop program
  'Riziko infarktu' and its batch tool compute it, for vectors and data frames; and the
  statistics that check such predictions against a cohort's follow-up.
}
\details{
  \describe{
    \item{\code{\link{kvo_report}}, \code{\link{kvo_report_df}}}{the report of each person:
      the risk of a coronary event within 4, 6, 8, 10 and 12 years, the ideal person's and the
      average 10-year risk, the two relative risks and the infarct age, with a status for
      every row; \code{summary()} counts the statuses.}
    \item{\code{\link{kvo_texts}}}{the main window's thirteen result texts.}
    \item{\code{\link{kvo_average_risk}}, \code{\link{kvo_infarct_age}}}{the infarct-age
      window's conversions.}
    \item{\code{\link{kvo_validate}}}{observed against predicted risk in a cohort:
      Kaplan-Meier risk, O/E, the Nam-D'Agostino test, the calibration slope, Harrell's C and
      the calibration plot.}
  }

  \strong{The equation.} The time to a coronary event has a Weibull distribution: the
  probability within \eqn{t} years is \eqn{p = 1 - \exp(-B^{(\log t - \mu)/\sigma})}, where
  the location \eqn{\mu} and the scale \eqn{\sigma} depend on the person's age, sex, total and
  HDL cholesterol, systolic pressure, smoking, diabetes and left ventricular hypertrophy, and
  \eqn{B} is 2.718282 as the program holds it in single precision (2.7182819843...), slightly
  above \eqn{e}. Each result is rounded once to single precision, as the program shows it.
  The equation was fitted on people aged 30 to 74 followed for 4 to 12 years.

  \strong{The ideal person} (\code{p10_ideal}, \code{rel_ideal}) is a person of the same age
  and sex whose risk factors are set to favourable values, each only where the person's own
  is worse: total cholesterol at most 180 mg/dl; HDL cholesterol at least 50 mg/dl for a man
  (sex code 1) and 60 mg/dl for a woman (any other code); systolic pressure at most 110 mm Hg;
  no smoking, no diabetes and no left ventricular hypertrophy. \code{p10_ideal} is that
  person's 10-year risk by the same equation, and \code{rel_ideal} the person's 10-year risk
  as a multiple of it. These are the comparison values of the program's main window.

  \strong{The average-risk line} (\code{avg_pct}, \code{rel_avg}, \code{infarct_age}) is the
  average 10-year risk, in percent, of people of an age and sex, as the program's main window
  and its infarct-age window use it: two straight lines for each sex, joined at 40 years for
  women and 42 for men,
  \tabular{lll}{
    women \tab up to 39 years \tab \eqn{0.04\,age - 0.98} \cr
    women \tab from 40 years \tab \eqn{0.5357\,age - 19.964} \cr
    men \tab up to 41 years \tab \eqn{0.3\,age - 6.6} \cr
    men \tab from 42 years \tab \eqn{0.764\,age - 26.043} \cr
  }
  never below 0.05 \%. The women's lines serve sex code 2 only. \code{rel_avg} is the
  person's 10-year risk as a multiple of the average, and \code{infarct_age} the age at which
  the average line reaches the person's 10-year risk (the lines run backwards, without the
  floor).

  Cite the equation and the package with \code{citation("rizikoinfarktu")}.
}
\references{
  Anderson KM, Odell PM, Wilson PWF, Kannel WB. Cardiovascular disease risk profiles.
  American Heart Journal 1991;121:293-298.
}
\seealso{\code{vignette("validation", package = "rizikoinfarktu")}: scoring and validating
  a cohort.}
\keyword{package}
