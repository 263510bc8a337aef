# Rows per second of kvo_report() on a synthetic cohort of 10^6 rows (target: 3 million).
#   Rscript bench/r/kvo_report_bench.R [LIBRARY]
# LIBRARY is where rizikoinfarktu is installed, e.g. build/r/rizikoinfarktu.Rcheck after
# scripts/r_package.sh; without it, R's own library path.
args <- commandArgs(trailingOnly = TRUE)
library(rizikoinfarktu, lib.loc = if (length(args)) args[1L] else NULL)

rows <- 1e6
set.seed(1991)
# Realistic spread, as integers and doubles mixed as in real data; 1 % missing HDL.
cohort <- data.frame(
  age = sample(30:74, rows, TRUE),
  sex = sample(1:2, rows, TRUE),
  tc = round(rnorm(rows, 220, 40)),
  hdl = ifelse(runif(rows) < 0.01, NA, round(rnorm(rows, 50, 12))),
  smoking = rbinom(rows, 1, 0.3),
  sbp = round(rnorm(rows, 135, 20)),
  diabetes = rbinom(rows, 1, 0.08),
  lvh = rbinom(rows, 1, 0.03)
)

# The best of `rounds` runs, in elapsed and in CPU seconds: on a busy machine the CPU time is
# the steadier figure.
time_best <- function(expr_fn, rounds = 5L) {
  times <- vapply(seq_len(rounds), function(i) {
    t <- system.time(expr_fn())
    c(elapsed = t[["elapsed"]], cpu = t[["user.self"]] + t[["sys.self"]])
  }, c(elapsed = 0, cpu = 0))
  apply(times, 1L, min)
}

show <- function(what, seconds) {
  cat(sprintf("%s, %g rows: best of 5 %.3f s elapsed (%.2f million rows/s), %.3f s CPU (%.2f million rows/s)\n",
              what, rows, seconds[["elapsed"]], rows / seconds[["elapsed"]] / 1e6,
              seconds[["cpu"]], rows / seconds[["cpu"]] / 1e6))
}

report <- function() {
  with(cohort, kvo_report(age, sex, tc, hdl, smoking, sbp, diabetes, lvh))
}
invisible(report())  # warm up: page in the columns and the library
for (threads in c(1L, 2L)) {
  options(rizikoinfarktu.threads = threads)
  show(sprintf("kvo_report, %d thread%s", threads, if (threads > 1L) "s" else ""),
       time_best(report))
}
show("kvo_report_df, 2 threads", time_best(function() kvo_report_df(cohort)))

invisible(gc(reset = TRUE))
result <- report()
memory <- gc()
cat(sprintf("result: %s in %d columns; status counts: %s\n",
            format(object.size(result), units = "MB"), ncol(result),
            paste(names(which(table(result$status) > 0)),
                  table(result$status)[table(result$status) > 0], sep = " ", collapse = ", ")))
cat(sprintf("R's peak memory during the call: %.0f MB (Vcells)\n", memory[2L, 6L]))
