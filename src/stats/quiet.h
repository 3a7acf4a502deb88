// Boost.Math as the statistics use it. Included before any Boost header.
#pragma once

// Boost.Math's root finders include <iostream> for debugging output that is
// never turned on. With GCC 12's libstdc++ that include alone starts the
// standard streams and their locale in every run, statistics or not (about
// 0.1 ms, and the code for it linked in); its guard set first keeps it out.
// A Boost that did write to the streams would fail to compile here.
#define _GLIBCXX_IOSTREAM 1
#include <boost/math/policies/policy.hpp>

namespace stats {

// Quiet NaN or infinity instead of exceptions: callers pass ordinary numbers.
using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>>;

}  // namespace stats
