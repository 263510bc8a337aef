\name{kvo_validate}
\alias{kvo_validate}
\alias{print.kvo_validation}
\alias{summary.kvo_validation}
\alias{print.summary.kvo_validation}
\alias{plot.kvo_validation}
\title{Validate predicted risks on a cohort with follow-up}
\description{
  How well predicted risks at a horizon agree with what happened in a cohort: the observed
  (Kaplan-Meier) risk against the mean predicted risk, overall and by group; with each
  person's \eqn{\mu} and \eqn{\sigma}, the Poisson group test, calibration in the large and
  the Poisson calibration slope; the Nam-D'Agostino test, the Cox slope and Harrell's C. The
  statistics are computed by the package's compiled code, the same as the Python module's
  \code{validate()}.
}
\usage{
kvo_validate(risk, event, time, horizon, groups = 10, mu = NULL, sigma = NULL,
             extend = FALSE)

\method{print}{kvo_validation}(x, digits = 3, ...)
\method{summary}{kvo_validation}(object, ...)
\method{plot}{kvo_validation}(x, main = "Calibration", xlab = NULL, ylab = NULL, ...)
}
\arguments{
  \item{risk}{the predicted risk at \code{horizon} years, a fraction from 0 to 1, e.g. the
    \code{p10} column of \code{\link{kvo_report}}; or a report of \code{kvo_report()} or
    \code{kvo_report_df()} itself, whose column \code{p<horizon>} is taken, with \code{mu}
    and \code{sigma} when it was made with \code{parameters = TRUE}. Rows where the risk is
    \code{NA} are left out, with a warning that counts them.}
  \item{event}{1 (or \code{TRUE}) for a person whose follow-up ended with the event, 0 for one
    censored, 2 for one who died of another cause (a competing risk).}
  \item{time}{the follow-up in years, 0 or more.}
  \item{horizon}{the horizon of \code{risk}, in years.}
  \item{groups}{a number of quantile groups of risk (deciles by default), or a label per
    person: a factor (e.g. from \code{cut()}) keeps the order of its levels, other labels are
    sorted. A label may be \code{NA} only where the risk is.}
  \item{mu, sigma}{each person's \eqn{\mu} and \eqn{\sigma} from \code{kvo_report(...,
    parameters = TRUE)}, for the measures that need the whole predicted curve; without them
    (risks from another model) those measures are \code{NaN}.}
  \item{extend}{a horizon beyond every follow-up (nobody at risk at it) is an error, as in
    \code{survival::survfit}; \code{TRUE} answers it with the Kaplan-Meier risk at the last
    follow-up.}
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
    \item{Curve}{\eqn{H_i(t) = B^{(\log t - \mu_i)/\sigma_i}} is the equation's cumulative
      hazard, \eqn{B} = 2.718282 as the single-precision number the equation uses;
      \eqn{\tilde T = \min(T, h)}, \eqn{\tilde d = d\,1(T \le h)}, \eqn{E_i =
      H_i(\tilde T_i)} and \eqn{x_i = \log H_i(h)}. People followed up for 0 years count in no
      Poisson measure, and with \code{mu} and \code{sigma} an event at time 0 is an error.}
    \item{Poisson group test}{the primary test of calibration by groups:
      \eqn{\sum_g (O_g - E_g)^2 / E_g} on \code{gof_df} = \eqn{G} degrees of freedom, with
      \eqn{O_g} the events up to the horizon and \eqn{E_g = \sum E_i} in group \eqn{g}. A
      published equation estimates nothing from the cohort, so no degree of freedom is lost.
      First, as long as a group has \eqn{E_g} below 5, the group with the least joins its
      neighbour with less (the earlier one on a tie); \eqn{G} counts the groups left. On
      cohorts drawn from the equation itself it rejects at 5 \% in 5.2 \% (10 years) and
      5.6 \% (4 years) of 2000 cohorts.}
    \item{Calibration in the large}{\code{citl} = \eqn{\log(\sum \tilde d / \sum E_i)},
      with the error \eqn{1/\sqrt{\sum \tilde d}}: the intercept of the Poisson model
      \code{glm(d ~ 1 + offset(log(E)), family = poisson)}; 0 for a calibrated equation.}
    \item{Calibration slope}{\code{slope} is the coefficient of \eqn{x} in the Poisson
      model \code{glm(d ~ x + offset(log(E) - x), family = poisson)}, solved to full double
      precision; exactly 1 for an equation whose hazards are right, below 1 when its risks
      are too extreme.}
    \item{Cox slope}{\code{cox_slope} is the coefficient of a Cox regression of the follow-up
      (cut at the horizon) on \eqn{x}, or on \eqn{\log(-\log(1 - risk))} without \code{mu}
      and \code{sigma}, with Efron's ties, as \code{survival::coxph}, solved to full double
      precision. Because the equation's scale \eqn{\sigma} differs from person to person,
      its hazards are not proportional, and the Cox slope has no exact null value: over many
      calibrated cohorts its mean lay between 1.01 and 1.06, depending on the design. Risks of
      exactly 0 or 1 are left out of it (only without \code{mu} and \code{sigma}), counted in
      \code{cox_slope_left_out}, with a warning.}
    \item{Nam-D'Agostino}{the chi-square of Demler, Paynter and Cook (2015) in Greenwood's
      form, \eqn{\sum_g (KM_g - \bar p_g)^2 / Var(KM_g)}, on \code{dn_df} = \eqn{G} degrees
      of freedom, after merging the groups with fewer than 5 events as above. With few events
      per group Greenwood's variance is small and the test rejects a correct equation too
      often (8.6 \% at 4 years and 10.3 \% at 10 years in the cohorts above): prefer the
      Poisson test. A group whose risk reaches 1 has no variance: the statistic and its
      p-value are then \code{NaN}, with a warning that names the group.}
    \item{C}{Harrell's C for the risk (higher risk, earlier event), as
      \code{survival::concordance(..., reverse = TRUE)} with its default weights: pairs tied on
      risk count one half, pairs with tied event times are not comparable, and a person
      censored at the time of another's event counts as having lived longer. Its standard
      error is \code{concordance}'s infinitesimal jackknife; the interval is
      \eqn{C \pm z\,se}. It takes \eqn{O(n \log n)} time.}
    \item{Royston's D}{\code{royston_d} (\code{royston_d_se}) and \code{r2_d} are those of
      \code{survival::royston(coxph(Surv(T, d) ~ x), ties = TRUE, adjust = FALSE)} over the
      same \eqn{x} and people as the Cox slope: Blom's normal scores of the ranks of \eqn{x}
      (tied values share the mean score of their positions), D = \eqn{\sqrt{8/\pi}} times
      their Cox coefficient, \eqn{R^2_D = \beta^2 / (\pi^2/6 + \beta^2)}.}
    \item{AUC, Brier, IPA}{scored against each person's status at the horizon with inverse
      probability of censoring weights, as \code{riskRegression::Score(list(risk),
      Hist(time, event) ~ 1, times = h, cause = 1)}: \eqn{G} is the reverse Kaplan-Meier of the
      follow-up as given, in which events leave the risk set first at a tied time; those with
      an event (of any cause) by \eqn{h} weigh \eqn{1/G(T-)}, those followed beyond \eqn{h}
      weigh \eqn{1/G(h)}, those censored before it 0. \code{auc} is the cumulative/dynamic
      AUC(h): cases had the event by \eqn{h}, controls had not (followed beyond it, or dead of
      another cause), ties in risk count one half. \code{brier} is the weighted mean of
      (status - risk)\eqn{^2}, and \code{ipa} = 1 - \code{brier} / the Brier score of the
      observed risk given to everyone.}
  }
  Net risks and competing deaths: the 1991 equation predicts the risk of coronary heart
  disease with deaths from other causes censored, a net risk. With \code{event} 0/1, deaths
  from other causes are censored here too, and O/E compares net with net. With \code{event} 2
  for such deaths, every observed risk (overall, by group, and in the Nam-D'Agostino test) is
  the Aalen-Johansen cumulative incidence, the risk that a person actually has the event
  before dying of something else, with the infinitesimal-jackknife standard error and the log
  interval of \code{survfit(Surv(time, factor(event, 0:2)) ~ 1)}, and \code{competing} is
  \code{TRUE}. That risk is lower than the net risk, so in an old cohort with many competing
  deaths O/E falls below 1 even for an equation that is right about the net risk. The Poisson
  measures, both slopes and C treat deaths from other causes as censoring (the net hazard).

  Fewer than 10 events up to the horizon give a warning.
}
\value{
  A list of class \code{kvo_validation} with the elements \code{n} and \code{events} (people
  and events up to the horizon), \code{dropped} (rows without a risk), \code{at_risk}
  (people followed up to the horizon or beyond), \code{censored_before} (censored before it),
  \code{observed}, \code{observed_lower}, \code{observed_upper}, \code{expected}, \code{oe},
  \code{oe_lower}, \code{oe_upper}, \code{intercept}, \code{citl}, \code{citl_se},
  \code{slope}, \code{slope_se}, \code{cox_slope}, \code{cox_slope_se},
  \code{cox_slope_left_out}, \code{gof_chisq}, \code{gof_df}, \code{gof_p},
  \code{dn_chisq}, \code{dn_df}, \code{dn_p}, \code{c}, \code{c_lower}, \code{c_upper},
  \code{c_se}, \code{royston_d}, \code{royston_d_se}, \code{r2_d}, \code{auc},
  \code{brier}, \code{ipa}, \code{curve} (whether \code{mu} and \code{sigma} were given),
  \code{competing} (whether some died of another cause),
  \code{horizon}, \code{extend} and \code{table}: a data frame with a row per group and the
  columns \code{group}, \code{n}, \code{events}, \code{expected}, \code{observed},
  \code{observed_lower} and \code{observed_upper}.

  \code{print} shows the figures, \code{summary} the table too, and \code{plot} draws the
  calibration plot: the observed risk of each group with its 95 \% interval against the
  expected risk, and the diagonal.
}
\references{
  Crowson CS, Atkinson EJ, Therneau TM. Assessing calibration of prognostic risk scores.
  Statistical Methods in Medical Research 2016;25:1692-1706.

  Demler OV, Paynter NP, Cook NR. Tests of calibration and goodness-of-fit in the survival
  setting. Statistics in Medicine 2015;34:1659-1680.

  Harrell FE, Lee KL, Mark DB. Multivariable prognostic models. Statistics in Medicine
  1996;15:361-387.
}
\seealso{\code{\link{kvo_report}} for the predicted risks,
  \code{vignette("validation", package = "rizikoinfarktu")}.}
\examples{
# A small cohort: the report with each person's mu and sigma, and follow-up in years drawn
# from the equation itself.
set.seed(1)
people <- data.frame(age = sample(40:70, 400, TRUE), sex = sample(1:2, 400, TRUE),
                     tc = 220, hdl = 50, smoking = rbinom(400, 1, 0.3), sbp = 140,
                     diabetes = 0, lvh = 0)
report <- kvo_report_df(people, horizons = 10, parameters = TRUE)
time <- exp(report$mu + report$sigma * log(-log(runif(400))) / log(2.718282))
censor <- runif(400, 0, 15)
v <- kvo_validate(report, as.integer(time <= censor), pmin(time, censor), horizon = 10,
                  groups = 5)
v
summary(v)
plot(v)
}
