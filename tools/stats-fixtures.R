# R's figures for the normality statistics of zentavio (ZENTAVIO_STATS,
# ZENTAVIO_REPORT), the reference the C++ tests compare against.
#
#   Rscript tools/stats-fixtures.R TOP write   # (re)makes the data and the figures
#   Rscript tools/stats-fixtures.R TOP check   # makes them afresh, compares
#
# Data sets go to TOP/tests/stats/data/NAME.txt (one value a line), the
# figures to TOP/tests/stats/fixtures.tsv, the quality engineer's figures
# (capability, Smirnov-Grubbs, the band's Lilliefors distance) to
# TOP/tests/stats/quality.tsv. Every figure is computed from the text of the
# data file, so R and the C++ test read the same numbers.
suppressPackageStartupMessages(library(nortest))

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 2 || !(args[2] %in% c("write", "check")))
  stop("usage: stats-fixtures.R TOP write|check")
top <- args[1]
mode <- args[2]

# The data sets, made the same way on every run.
DataSets <- function() {
  set.seed(20240305)
  sets <- list()
  add <- function(name, x) sets[[name]] <<- x
  for (n in c(3, 4, 5, 8, 11, 12, 20, 200, 1001))
    add(sprintf("normal-%d", n), round(rnorm(n, 100, 15), 3))
  add("uniform-20", round(runif(20, 0, 10), 4))
  add("uniform-200", round(runif(200, 0, 10), 4))
  add("uniform-1001", round(runif(1001, 40, 90), 2))
  add("exponential-50", round(rexp(50, 0.5), 4))
  add("lognormal-200", round(rlnorm(200, 2, 0.6), 4))
  add("chisq3-7", round(rchisq(7, 3), 4))
  add("t3-100", round(rt(100, 3) * 5 + 50, 4))
  add("cauchy-30", round(rcauchy(30, 10, 1), 4))
  add("laplace-200", round(rexp(200) - rexp(200) + 20, 4))
  add("bimodal-100", round(c(rnorm(50, 10, 1), rnorm(50, 16, 1)), 3))
  add("outlier-30", round(c(rnorm(29, 50, 2), 75), 3))
  add("ties-60", round(rnorm(60, 10, 2)))
  add("ties-12", c(1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5))
  add("ties-3", c(1, 1, 2))
  add("equal-8", rep(12.5, 8))
  sets
}

# The values of a data file of zentavio: after the two title lines and
# before a 1Ah byte, comments (from ' or " to the line end) dropped, every
# run of digits with at most one point a number; the first ten are the
# parameters.
ExampleValues <- function(path) {
  bytes <- readBin(path, "raw", file.info(path)$size)
  end <- which(bytes == as.raw(0x1a))
  if (length(end)) bytes <- bytes[seq_len(end[1] - 1)]
  bytes[bytes >= as.raw(0x80)] <- as.raw(0x20)  # titles and comments only
  lines <- strsplit(rawToChar(bytes), "\n", fixed = TRUE)[[1]][-(1:2)]
  text <- sub("['\"].*$", "", lines)
  numbers <- unlist(regmatches(text, gregexpr("[0-9]*\\.?[0-9]+|[0-9]+\\.", text)))
  as.numeric(numbers)[-(1:10)]
}

Write <- function(x) formatC(x, digits = 15, format = "g", flag = "-")

# Anderson-Darling as nortest::ad.test computes it; nortest refuses fewer
# than 8 values, so below that the same formulas are evaluated here.
AdFigures <- function(x) {
  x <- sort(x)
  n <- length(x)
  z <- (x - mean(x)) / sd(x)
  h <- (2 * seq_len(n) - 1) * (pnorm(z, log.p = TRUE) + rev(pnorm(-z, log.p = TRUE)))
  a <- -n - mean(h)
  aa <- (1 + 0.75 / n + 2.25 / n^2) * a
  p <- if (aa < 0.2) 1 - exp(-13.436 + 101.14 * aa - 223.73 * aa^2)
       else if (aa < 0.34) 1 - exp(-8.318 + 42.796 * aa - 59.938 * aa^2)
       else if (aa < 0.6) exp(0.9177 - 4.279 * aa - 1.38 * aa^2)
       else if (aa < 10) exp(1.2937 - 5.709 * aa + 0.0186 * aa^2)
       else 3.7e-24
  if (n >= 8) {
    r <- ad.test(x)
    stopifnot(isTRUE(all.equal(unname(r$statistic), a, tolerance = 1e-14)),
              isTRUE(all.equal(r$p.value, p, tolerance = 1e-14)))
    a <- unname(r$statistic)
    p <- r$p.value
  }
  c(ad = a, ad_p = p)
}

Figures <- function(x) {
  n <- length(x)
  f <- c(n = n, mean = NA, sd = NA, min = NA, max = NA, skewness = NA, kurtosis = NA,
         ad = NA, ad_p = NA, sw = NA, sw_p = NA)
  if (n >= 1) f[c("mean", "min", "max")] <- c(mean(x), min(x), max(x))
  if (n >= 2) f["sd"] <- sd(x)
  if (n >= 3 && max(x) > min(x)) {
    # e1071's and psych's default (type 3): m3 / s^3 and m4 / s^4 - 3,
    # m_k the k-th central moment (divided by n), s the sd with n - 1.
    d <- x - mean(x)
    s <- sd(x)
    f["skewness"] <- mean(d^3) / s^3
    f["kurtosis"] <- mean(d^4) / s^4 - 3
    f[c("ad", "ad_p")] <- AdFigures(x)
    r <- shapiro.test(x)
    f[c("sw", "sw_p")] <- c(unname(r$statistic), r$p.value)
  }
  f
}

Table <- function(dataDir) {
  names <- sub("\\.txt$", "", sort(list.files(dataDir, pattern = "\\.txt$")))
  rows <- lapply(names, function(name) {
    x <- scan(file.path(dataDir, paste0(name, ".txt")), quiet = TRUE)
    f <- Figures(x)
    text <- ifelse(is.na(f), "", sprintf("%.17g", f))
    text[1] <- sprintf("%d", as.integer(f[1]))
    c(name, text)
  })
  header <- c("set", "n", "mean", "sd", "min", "max", "skewness", "kurtosis",
              "ad", "ad_p", "sw", "sw_p")
  c(paste(header, collapse = "\t"), vapply(rows, paste, "", collapse = "\t"))
}

# Nortest's approximation of the Lilliefors p-value (Dallal and Wilkinson),
# valid up to 0.1: the branch lillie.test takes there.
LillieP <- function(K, n) {
  if (n <= 100) { Kd <- K; nd <- n } else { Kd <- K * (n / 100)^0.49; nd <- 100 }
  exp(-7.01256 * Kd^2 * (nd + 2.78019) + 2.99587 * Kd * sqrt(nd + 2.78019) - 0.122119 +
      0.974598 / sqrt(nd) + 1.67997 / nd)
}

# The limits of a set: below and above the mean by unequal sd's, so that
# Cpk differs from Cp; around the value for equal values.
LimitsOf <- function(x) {
  s <- sd(x)
  if (s == 0) return(c(x[1] - 1, x[1] + 1))
  c(signif(mean(x) - 2.5 * s, 4), signif(mean(x) + 2 * s, 4))
}

Grubbs <- function(g, n) {
  d <- (n - 1)^2 - n * g^2
  if (!(d > 0)) return(0)
  t <- sqrt(n * (n - 2) * g^2 / d)
  min(1, n * pt(t, n - 2, lower.tail = FALSE))
}

GrubbsCritical <- function(alpha, n) {
  t <- qt(alpha / n, n - 2, lower.tail = FALSE)
  (n - 1) / sqrt(n) * sqrt(t^2 / (n - 2 + t^2))
}

QualityFigures <- function(x) {
  n <- length(x)
  m <- mean(x)
  s <- sd(x)
  lim <- LimitsOf(x)
  f <- c(lsl = lim[1], usl = lim[2], cp = NA, cpk = NA, out_expected_ppm = NA,
         out_observed = sum(x < lim[1] | x > lim[2]), grubbs_max = NA, grubbs_max_p = NA,
         grubbs_min = NA, grubbs_min_p = NA, grubbs_crit5 = NA, grubbs_crit1 = NA,
         lilliefors_d = NA)
  if (s > 0) {
    f["cp"] <- (lim[2] - lim[1]) / (6 * s)
    f["cpk"] <- min(lim[2] - m, m - lim[1]) / (3 * s)
    f["out_expected_ppm"] <- (pnorm((lim[1] - m) / s) + pnorm((m - lim[2]) / s)) * 1e6
    gmax <- (max(x) - m) / s
    gmin <- (m - min(x)) / s
    f[c("grubbs_max", "grubbs_max_p", "grubbs_min", "grubbs_min_p")] <-
      c(gmax, Grubbs(gmax, n), gmin, Grubbs(gmin, n))
    f[c("grubbs_crit5", "grubbs_crit1")] <- c(GrubbsCritical(0.05, n), GrubbsCritical(0.01, n))
    if (n >= 5) {
      # The distance where the approximation gives 5 %, and the
      # approximation as nortest computes it, wherever it applies.
      d <- uniroot(function(K) LillieP(K, n) - 0.05, c(0.01, 1), tol = 1e-15)$root
      f["lilliefors_d"] <- d
      r <- lillie.test(x)
      if (r$p.value <= 0.1)
        stopifnot(isTRUE(all.equal(LillieP(unname(r$statistic), n), r$p.value,
                                   tolerance = 1e-14)))
    }
  }
  f
}

QualityHeader <- c("set", "lsl", "usl", "cp", "cpk", "out_expected_ppm", "out_observed",
                   "grubbs_max", "grubbs_max_p", "grubbs_min", "grubbs_min_p",
                   "grubbs_crit5", "grubbs_crit1", "lilliefors_d")

QualityTable <- function(dataDir) {
  names <- sub("\\.txt$", "", sort(list.files(dataDir, pattern = "\\.txt$")))
  rows <- lapply(names, function(name) {
    x <- scan(file.path(dataDir, paste0(name, ".txt")), quiet = TRUE)
    f <- QualityFigures(x)
    c(name, ifelse(is.na(f), "", sprintf("%.17g", f)))
  })
  c(paste(QualityHeader, collapse = "\t"), vapply(rows, paste, "", collapse = "\t"))
}

MakeData <- function(dataDir) {
  dir.create(dataDir, recursive = TRUE, showWarnings = FALSE)
  sets <- DataSets()
  for (example in c("usage", "sample200", "bench1001"))
    sets[[paste0("example-", example)]] <-
      ExampleValues(file.path(top, "examples", paste0(example, ".dat")))
  for (name in names(sets))
    writeLines(Write(sets[[name]]), file.path(dataDir, paste0(name, ".txt")))
}

stored <- file.path(top, "tests", "stats")
if (mode == "write") {
  unlink(file.path(stored, "data", "*.txt"))
  MakeData(file.path(stored, "data"))
  writeLines(Table(file.path(stored, "data")), file.path(stored, "fixtures.tsv"))
  writeLines(QualityTable(file.path(stored, "data")), file.path(stored, "quality.tsv"))
  cat("stats-fixtures: wrote", file.path(stored, "fixtures.tsv"), "and quality.tsv\n")
  quit(status = 0)
}

# check: the data sets come out the same, and R's figures of the stored data
# are the stored figures.
fresh <- tempfile("stats-fixtures")
MakeData(fresh)
problems <- character()
for (file in union(list.files(fresh), list.files(file.path(stored, "data")))) {
  a <- file.path(fresh, file)
  b <- file.path(stored, "data", file)
  if (!file.exists(a) || !file.exists(b) ||
      !identical(readLines(a), readLines(b)))
    problems <- c(problems, paste("data set differs:", file))
}
# The problems of a table made afresh (`now`, its lines) against the stored
# file: other sets, other names, or figures more than 1e-12 apart.
Compare <- function(now, file) {
  now <- strsplit(now, "\t", fixed = TRUE)
  was <- strsplit(readLines(file.path(stored, file)), "\t", fixed = TRUE)
  header <- was[[1]]
  found <- character()
  if (length(now) != length(was)) found <- c(found, paste0(file, ": other data sets"))
  for (i in seq_len(min(length(now), length(was)))) {
    a <- now[[i]]
    b <- was[[i]]
    length(a) <- length(header)
    length(b) <- length(header)
    a[is.na(a)] <- ""
    b[is.na(b)] <- ""
    if (i == 1 || a[1] != b[1]) {
      if (!identical(a, b)) found <- c(found, paste(file, "line", i, "differs"))
      next
    }
    for (k in 2:length(header)) {
      x <- suppressWarnings(as.numeric(a[k]))
      y <- suppressWarnings(as.numeric(b[k]))
      same <- if (is.na(x) || is.na(y)) a[k] == b[k] else abs(x - y) <= 1e-12 * abs(y)
      if (!same) found <- c(found, sprintf("%s %s: R gives %s, stored %s", a[1], header[k],
                                           a[k], b[k]))
    }
  }
  found
}
problems <- c(problems, Compare(Table(file.path(stored, "data")), "fixtures.tsv"),
              Compare(QualityTable(file.path(stored, "data")), "quality.tsv"))
unlink(fresh, recursive = TRUE)
if (length(problems)) {
  writeLines(paste("stats-fixtures:", problems))
  quit(status = 1)
}
cat("stats-fixtures: R ", R.version$major, ".", R.version$minor, " and nortest ",
    as.character(packageVersion("nortest")), " agree with ",
    length(readLines(file.path(stored, "fixtures.tsv"))) - 1, " stored data sets\n", sep = "")
