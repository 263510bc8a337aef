\name{kvo_texts}
\alias{kvo_texts}
\title{The main window's thirteen result texts}
\description{
  The texts that the program's main window writes into its result boxes for the same inputs,
  row by row, as the batch tool's \code{--texts} columns.
}
\usage{
kvo_texts(age, sex, tc, hdl, smoking, sbp, diabetes, lvh,
          chol_unit = "mg/dl", window_rules = FALSE,
          sex_codes = c(1, 2), dec = c(",", "."))
}
\arguments{
  \item{age, sex, tc, hdl, smoking, sbp, diabetes, lvh, chol_unit, window_rules, sex_codes}{
    as for \code{\link{kvo_report}}.}
  \item{dec}{the decimal separator of the texts: the Czech \code{","} or \code{"."}.}
}
\value{
  A data frame: \code{status} as in \code{\link{kvo_report}}, then the character columns
  \code{txtProbCHD_0} ... \code{txtProbCHD_9}, \code{txtVorlek}, \code{txtAge2} and
  \code{txtCHDRisk}, named after the window's boxes, in UTF-8; \code{NA} where a row is not
  \code{ok}. \code{txtAge2} echoes the age as R writes the number.
}
\seealso{\code{\link{kvo_report}}}
\examples{
# The window's default inputs, and the paper's woman.
t <- kvo_texts(age = 55, sex = c(1, 2), tc = 240, hdl = 45, smoking = 1, sbp = 130,
               diabetes = 0, lvh = 0)
t[, c("txtProbCHD_3", "txtVorlek")]
kvo_texts(55, 1, 240, 45, 1, 130, 0, 0, dec = ".")$txtCHDRisk
}
