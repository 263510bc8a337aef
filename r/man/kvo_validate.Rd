\name{kvo_validate}
\alias{kvo_validate}
\alias{print.kvo_validation}
\alias{summary.kvo_validation}
\alias{print.summary.kvo_validation}
\alias{plot.kvo_validation}
\title{Validate predicted risks on a cohort with follow-up}
\description{
  How well predicted risks at a horizon agree with what happened in a cohort: the observed
  (Kaplan-Meier) risk against the mean predicted risk, overall and by group, the
  Nam-D'Agostino test, the calibration slope and Harrell's C. The statistics are computed by
  the package's compiled code, the same as the Python module's \code{validate()}.
}
\usage{
kvo_validate(risk, event, time, horizon, groups = 10)

\method{print}{kvo_validation}(x, digits = 3, ...)
\method{summary}{kvo_validation}(object, ...)
\method{plot}{kvo_validation}(x, main = "Calibration", xlab = NULL, ylab = NULL, ...)
}
\arguments{
  \item{risk}{the predicted risk at \code{horizon} years, a fraction from 0 to 1, e.g. the
    \code{p10} column of \code{\link{kvo_report}}. Rows where it is \code{NA} are left out,
    with a warning that counts them.}
  \item{event}{1 (or \code{TRUE}) for a person whose follow-up ended with the event, 0 for one
    censored.}
  \item{time}{the follow-up in years, 0 or more.}
  \item{horizon}{the horizon of \code{risk}, in years.}
  \item{groups}{a number of quantile groups of risk (deciles by default), or a label per
    person: a factor keeps the order of its levels, other labels are sorted.}
  \item{x, object}{a result of \code{kvo_validate}.}
  \item{digits}{significant digits shown.}
  \item{main, xlab, ylab, ...}{passed to \code{\link[graphics]{plot}}.}
}
\details{
  Follow-up beyond the horizon is cut there: an event after the horizon counts as survival to
  it, and an event at the horizon counts. Follow-up that ends before the horizon is censored,
  never taken as \dQuote{no event}. The cut applies to every figure, C included.

  \describe{
    \item{Observed risk}{the Kaplan-Meier risk \eqn{1 - S(h)} at the horizon \eqn{h}, with
      Greenwood's standard error and the interval of \code{survival::survfit}'s default
      \code{conf.type = "log"}: \eqn{S \exp(\pm z\,se(\log S))}, capped at 1. \eqn{z} is
      \code{qnorm(0.975)} throughout.}
    \item{Groups}{quantile groups are formed by ordering the people by risk, ties in input
      order, into groups whose sizes differ by at most one. The expected risk of a group is its
      mean predicted risk.}
    \item{O/E}{the observed risk over the mean predicted risk, with the interval
      \eqn{\exp(\log(O/E) \pm z\,SE)}, where \eqn{SE} is Greenwood's standard error of the
      observed risk divided by that risk. Without events O/E is 0, its interval starts at 0 and
      ends at the exact Poisson limit \eqn{-\log(0.025)} over the sum of the predicted risks.
      \code{intercept} is \eqn{\log(O/E)}, the calibration in the large.}
    \item{Nam-D'Agostino}{the chi-square of Demler, Paynter and Cook (2015) in Greenwood's
      form, \eqn{\sum_g (KM_g - \bar p_g)^2 / Var(KM_g)}, on \code{dn_df} = groups - 1 degrees of
      freedom. First, as long as a group has fewer than 5 events, the group with the fewest
      is merged with its neighbour that has fewer events (the earlier one on a tie).}
    \item{Calibration slope}{the coefficient of a Cox regression of the follow-up (cut at the
      horizon) on \eqn{\log(-\log(1 - risk))}, with Efron's ties, as \code{survival::coxph}.
      Because the equation's scale \eqn{\sigma} differs from person to person, a cohort drawn
      from the equation itself gives a slope of about 1.1 rather than 1.}
    \item{C}{Harrell's C for the risk (higher risk, earlier event), as
      \code{survival::concordance(..., reverse = TRUE)} with its default weights: pairs tied on
      risk count one half, pairs with tied event times are not comparable, and a person
      censored at the time of another's event counts as having lived longer. Its standard
      error is \code{concordance}'s infinitesimal jackknife; the interval is
      \eqn{C \pm z\,se}. It takes \eqn{O(n \log n)} time.}
  }
  Fewer than 10 events up to the horizon give a warning, as does a Nam-D'Agostino test left
  with one group, and a risk of exactly 0 or 1, which has no calibration slope (\code{NaN}).
}
\value{
  A list of class \code{kvo_validation} with the elements \code{n} and \code{events} (people
  and events up to the horizon), \code{dropped} (rows without a risk), \code{observed},
  \code{observed_lower}, \code{observed_upper}, \code{expected}, \code{oe}, \code{oe_lower},
  \code{oe_upper}, \code{c}, \code{c_lower}, \code{c_upper}, \code{c_se}, \code{dn_chisq},
  \code{dn_df}, \code{dn_p}, \code{slope}, \code{slope_se}, \code{intercept}, \code{horizon}
  and \code{table}: a data frame with a row per group and the columns \code{group}, \code{n},
  \code{events}, \code{expected}, \code{observed}, \code{observed_lower} and
  \code{observed_upper}.

  \code{print} shows the figures, \code{summary} the table too, and \code{plot} draws the
  calibration plot: the observed risk of each group with its 95 \% interval against the
  expected risk, and the diagonal.
}
\references{
  Demler OV, Paynter NP, Cook NR. Tests of calibration and goodness-of-fit in the survival
  setting. Statistics in Medicine 2015;34:1659-1680.

  Harrell FE, Lee KL, Mark DB. Multivariable prognostic models. Statistics in Medicine
  1996;15:361-387.
}
\seealso{\code{\link{kvo_report}} for the predicted risks,
  \code{vignette("validation", package = "rizikoinfarktu")}.}
\examples{
# A small cohort: predicted 10-year risks, events and follow-up in years.
set.seed(1)
risk <- runif(400, 0.02, 0.4)
time <- rexp(400, -log(1 - risk) / 10)
censor <- runif(400, 0, 15)
v <- kvo_validate(risk, as.integer(time <= censor), pmin(time, censor), horizon = 10,
                  groups = 5)
v
summary(v)
plot(v)
}
