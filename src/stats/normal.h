// The standard normal distribution, from Boost.Math.
#pragma once

namespace stats {

double NormalCdf(double z);       // Φ(z)
double NormalQuantile(double p);  // Φ⁻¹(p), 0 < p < 1
double NormalPdf(double z);       // φ(z)
// log Φ(z), accurate in both tails (no log of 0 far out on the left, no
// cancellation near 1 on the right).
double LogNormalCdf(double z);

}  // namespace stats
