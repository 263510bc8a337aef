library(testthat)
library(rizikoinfarktu)

test_check("rizikoinfarktu")
