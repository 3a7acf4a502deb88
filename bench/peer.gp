# gnuplot's take on the benchmark's job: the values (one a line), a
# histogram of classes of 5 from 75 to 125 beside a normal probability plot
# with the paper's labelled percent lines, written as a 640x480 PNG, and the
# sorted values listed.
# gnuplot -e "values='VALUES'; image='IMAGE.png'" bench/peer.gp
set terminal png size 640,480
set output image
stats values using 1 nooutput
n = STATS_records
set table $cumulative
plot values using 1:(1) smooth cumulative
unset table
set print "-"
print $cumulative
set multiplot layout 1,2
set boxwidth 5
set xrange [75:125]
plot values using (5 * floor($1 / 5) + 2.5):(1) smooth frequency with boxes notitle
set autoscale x
# The paper's percent lines, labelled, as on a probability paper.
set ytics ("0.5" invnorm(0.005), "1" invnorm(0.01), "2" invnorm(0.02), "5" invnorm(0.05), \
           "10" invnorm(0.1), "20" invnorm(0.2), "30" invnorm(0.3), "50" 0, "70" invnorm(0.7), \
           "80" invnorm(0.8), "90" invnorm(0.9), "95" invnorm(0.95), "98" invnorm(0.98), \
           "99" invnorm(0.99), "99.5" invnorm(0.995))
set grid xtics ytics
plot $cumulative using 1:(invnorm(($2 - 0.5) / n)) with points pointtype 6 notitle
unset multiplot
