# R's take on the benchmark's job: the values (one a line), a histogram of
# classes of 5 from 75 to 125 beside a normal probability plot, written as a
# 640x480 PNG, and the sorted values listed.
# Rscript bench/peer.R VALUES IMAGE.png
args <- commandArgs(trailingOnly = TRUE)
x <- scan(args[1], quiet = TRUE)
png(args[2], width = 640, height = 480)
par(mfrow = c(1, 2))
hist(x, breaks = seq(75, 125, 5), main = "", xlab = "x")
qqnorm(x, main = "")
qqline(x)
s <- sort(x)
cat(sprintf("%3d %10.3E\n", seq_along(s), s), sep = "")
invisible(dev.off())
