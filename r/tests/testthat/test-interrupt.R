# Ctrl-C during a long call: R's interrupt within a second, the threads stopped, and the
# session goes on. The call runs in a child R, which is sent SIGINT.

# About a minute's work each (half a minute where two threads run 4 million rows a second):
# kvo_report() on two threads, kvo_texts() on R's own.
calls <- list(
  kvo_report = c("age <- rep.int(55L, 1e8)", "kvo_report(age, 1, 240, 45, 1, 130, 0, 0)"),
  kvo_texts = c("age <- rep.int(55L, 1e6)", "kvo_texts(age, 1, 240, 45, 1, 130, 0, 0)"))

# What the child says after SIGINT during the call `call[2]`: "interrupted ok" when the call
# ended with R's interrupt and the session went on.
interrupted_child <- function(call) {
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
    call[1L],
    put("as.character(Sys.getpid())", pid_file),
    sprintf('result <- tryCatch({ %s; "finished" }, interrupt = function(e) "interrupted")',
            call[2L]),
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
  if (finished) readLines(out_file) else "still running"
}

test_that("an interrupt stops a long call and leaves the session usable", {
  skip_on_os("windows")  # no SIGINT to send
  for (name in names(calls)) {
    expect_identical(interrupted_child(calls[[name]]), "interrupted ok", label = name)
  }
})
