\name{kvo_average_risk}
\alias{kvo_average_risk}
\alias{kvo_infarct_age}
\title{The infarct-age window's two conversions}
\description{
  The average 10-year risk of people of an age and sex, and the infarct age of a risk: the
  age at which the average risk reaches it. Both are the numbers of the program's infarct-age
  window, exact to its single precision.
}
\usage{
kvo_average_risk(age, female)
kvo_infarct_age(pct, female)
}
\arguments{
  \item{age}{age in years; rounded to an integer, halves to even, as the window reads it.}
  \item{pct}{the 10-year risk in percent (1 \% is 1).}
  \item{female}{\code{TRUE} for the female lines, \code{FALSE} for the male ones.}
}
\details{
  Arguments of length 1 are recycled. As in the window, an age must lie in 20..75, and a
  percentage above 35 counts as 35 (there is no lower bound).
}
\value{
  A data frame with the column \code{avg_pct} (percent) or \code{infarct_age} (years), the
  single-precision number held exactly in a double: \code{NA} for a missing argument and for
  an age outside 20..75.
}
\examples{
# The averages of the window's default man of 55 and of the paper's woman.
kvo_average_risk(55, c(FALSE, TRUE))

# Their infarct ages, from their 10-year risks of 19.2 \% and 13.5 \%.
kvo_infarct_age(c(19.199497, 13.486895), c(FALSE, TRUE))
}
