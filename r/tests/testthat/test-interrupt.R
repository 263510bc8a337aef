# Ctrl-C during a long kvo_report(): R's interrupt within a second, the threads stopped, and the
# session goes on. The call runs in a child R, which is sent SIGINT.

test_that("an interrupt stops a long report and leaves the session usable", {
  skip_on_os("windows")  # no SIGINT to send
  dir <- tempfile("interrupt")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  pid_file <- file.path(dir, "pid")
  out_file <- file.path(dir, "out")
  # Written whole, then renamed, so that the parent never reads half a file.
  put <- function(text, file) sprintf('writeLines(%s, "%s.part"); file.rename("%s.part", "%s")',
                                      text, file, file, file)
  script <- file.path(dir, "child.R")
  writeLines(c(
    sprintf('library(rizikoinfarktu, lib.loc = "%s")', dirname(find.package("rizikoinfarktu"))),
    "options(rizikoinfarktu.threads = 2L)",
    "age <- rep.int(55L, 6e7)",  # about a minute's work
    put("as.character(Sys.getpid())", pid_file),
    'result <- tryCatch({ kvo_report(age, 1, 240, 45, 1, 130, 0, 0); "finished" },',
    '                   interrupt = function(e) "interrupted")',
    "rm(age)",
    put('paste(result, kvo_report(55, 1, 240, 45, 1, 130, 0, 0)$status)', out_file)),
    script)
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)), wait = FALSE,
          stdout = FALSE, stderr = FALSE)
  appears <- function(file, seconds) {
    deadline <- Sys.time() + seconds
    while (!file.exists(file) && Sys.time() < deadline) Sys.sleep(0.05)
    file.exists(file)
  }
  expect_true(appears(pid_file, 120))
  pid <- as.integer(readLines(pid_file))
  Sys.sleep(1)  # well inside the call
  tools::pskill(pid, tools::SIGINT)
  # Generous, so that a loaded machine does not fail the test; the latency itself is printed
  # by bench/r/interrupt_bench.R.
  finished <- appears(out_file, 10)
  if (!finished) tools::pskill(pid, tools::SIGKILL)
  expect_true(finished)
  expect_identical(readLines(out_file), "interrupted ok")
})
