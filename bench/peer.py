# matplotlib's and SciPy's take on the benchmark's job: the values (one a
# line), a histogram of classes of 5 from 75 to 125 beside a normal
# probability plot, written as a 640x480 PNG, and the sorted values listed.
# python3 bench/peer.py VALUES IMAGE.png
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from scipy import stats

with open(sys.argv[1]) as f:
    x = [float(line) for line in f if line.strip()]
fig, (hist, paper) = plt.subplots(1, 2, figsize=(6.4, 4.8), dpi=100)
hist.hist(x, bins=range(75, 130, 5))
stats.probplot(x, dist="norm", plot=paper)
fig.savefig(sys.argv[2])
for i, v in enumerate(sorted(x), 1):
    print(f"{i:3d} {v:10.3E}")
