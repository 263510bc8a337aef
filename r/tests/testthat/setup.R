# A warning is an error, unless the test says that it expects it (expect_warning, or a handler
# that checks it): a new warning cannot drown among expected ones. testthat itself catches the
# warnings inside test_that(); tests/testthat.R stops the run on any of those.
options(warn = 2)
