# gnuplot's take on the benchmark's job: the values (one a line), a
# histogram of classes of 5 from 75 to 125 beside a normal probability plot,
# written as a 640x480 PNG, and the sorted values listed.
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
plot $cumulative using 1:(invnorm(($2 - 0.5) / n)) with points pointtype 6 notitle
unset multiplot
