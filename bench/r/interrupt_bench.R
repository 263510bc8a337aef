# How soon Ctrl-C ends a long kvo_report(): SIGINT is sent to a child R one second into a call
# of about a minute, and the time until the child has its interrupt is printed, for 1 and 2
# threads. Numbers only; nothing is checked.
#   Rscript bench/r/interrupt_bench.R [LIBRARY]
# LIBRARY is where rizikoinfarktu is installed, e.g. build/r/rizikoinfarktu.Rcheck.
args <- commandArgs(trailingOnly = TRUE)
library(rizikoinfarktu, lib.loc = if (length(args)) args[1L] else NULL)
lib <- dirname(find.package("rizikoinfarktu"))

appears <- function(file, seconds) {
  deadline <- Sys.time() + seconds
  while (!file.exists(file) && Sys.time() < deadline) Sys.sleep(0.002)
  file.exists(file)
}

latency <- function(threads) {
  dir <- tempfile("interrupt")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  started <- file.path(dir, "started")
  stopped <- file.path(dir, "stopped")
  script <- file.path(dir, "child.R")
  writeLines(c(
    sprintf('library(rizikoinfarktu, lib.loc = "%s")', lib),
    sprintf("options(rizikoinfarktu.threads = %dL)", threads),
    "age <- rep.int(55L, 6e7)",
    sprintf('writeLines(as.character(Sys.getpid()), "%s")', started),
    sprintf('tryCatch(kvo_report(age, 1, 240, 45, 1, 130, 0, 0), interrupt = function(e) invisible(file.create("%s")))',
            stopped)), script)
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(script)), wait = FALSE, stdout = FALSE, stderr = FALSE)
  appears(started, 120)
  Sys.sleep(1)
  pid <- as.integer(readLines(started))
  sent <- Sys.time()
  tools::pskill(pid, tools::SIGINT)
  ok <- appears(stopped, 60)
  seconds <- as.double(difftime(Sys.time(), sent, units = "secs"))
  tools::pskill(pid, tools::SIGKILL)
  if (ok) seconds else NA_real_
}

for (threads in 1:2) {
  times <- vapply(1:5, function(i) latency(threads), 0)
  cat(sprintf("threads=%d: SIGINT to R's interrupt, median %.0f ms, worst %.0f ms of 5\n",
              threads, 1000 * stats::median(times), 1000 * max(times)))
}
