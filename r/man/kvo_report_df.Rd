\name{kvo_report_df}
\alias{kvo_report_df}
\title{The risk report of every row of a data frame}
\description{
  \code{\link{kvo_report}} for a data frame whose columns have a study's own names, as the
  batch tool reads a CSV file with \code{--column}, \code{--set} and \code{--id}.
}
\usage{
kvo_report_df(data, columns = c(), set = c(), id = NULL, ...)
}
\arguments{
  \item{data}{a data frame.}
  \item{columns}{a named character vector: the column of \code{data} for an input, e.g.
    \code{c(tc = "TOTCHOL")}. An input not named here is taken from the column of its own
    name (\code{age}, \code{sex}, \code{tc}, \code{hdl}, \code{smoking}, \code{sbp},
    \code{diabetes}, \code{lvh}).}
  \item{set}{a named vector: one value for every row, e.g. \code{c(lvh = 0)}.}
  \item{id}{the name of a column of \code{data} to copy in front of the report, or
    \code{NULL}.}
  \item{...}{\code{chol_unit}, \code{window_rules}, \code{sex_codes}, \code{horizons},
    \code{parameters}, \code{dec} and \code{na}, as for \code{\link{kvo_report}}.}
}
\details{
  Column names match without regard to case and to spaces and tabs around them, Czech
  letters included. It is an error when a column is missing (the message lists the columns
  that \code{data} has), when \code{data} has the column twice, when an input is given twice
  (by \code{columns}, \code{set} or both, or by \code{set} beside a column of that name), and
  when a \code{set} value does not read as a valid input.
}
\value{
  The data frame of \code{\link{kvo_report}}, after the \code{id} column (with its name in
  \code{data}) when \code{id} is given.
}
\seealso{\code{\link{kvo_report}}}
\examples{
# Column names of the Framingham teaching data; no LVH column; cholesterol in mg/dl.
frm <- data.frame(RANDID = c(2448, 9428, 10552), SEX = c(1, 1, 2), AGE = c(39, 48, 61),
                  TOTCHOL = c(195, 250, 225), HDLC = c(45, NA, 52),
                  SYSBP = c(106, 127.5, 150), CURSMOKE = c(0, 1, 1), DIABETES = 0)
kvo_report_df(frm, columns = c(tc = "TOTCHOL", hdl = "HDLC", sbp = "SYSBP",
                               smoking = "CURSMOKE"),
              set = c(lvh = 0), id = "RANDID")

# The window's default inputs, with their own column names.
defaults <- data.frame(age = 55, sex = 1, tc = 240, hdl = 45, smoking = 1, sbp = 130,
                       diabetes = 0, lvh = 0)
kvo_report_df(defaults)
}
