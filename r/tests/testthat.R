library(testthat)
library(rizikoinfarktu)

# Any warning that a test does not expect fails the run (see testthat/setup.R).
test_check("rizikoinfarktu", stop_on_warning = TRUE)
