// The arithmetic against MPFR at 64 bits, cut toward zero, with the exponent
// range of the x87 extended format and no denormals.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#define MPFR_USE_INTMAX_T
#include <mpfr.h>

#include "platform/runtime/runtime.h"
#include "xreal/xreal.h"

namespace {

using xreal::Ext;
using xreal::Real;

// Carries the run-time error's message, so that a test can compare it with the fault MPFR's flags
// call for.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Installed as the trap by SetUp. Throwing takes control out of the faulting operation and back to
// the test, where the run would otherwise end.
[[noreturn]] void ThrowFault(const char* what) {
  throw Fault(what);
}

class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
  ~Mpfr() { mpfr_clear(v_); }
  // An mpfr_t owns its digits' memory, and a copy would have two destructors clear the same block.
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// The value is the significand times 2^(exponent - 63): one is 2^63 with exponent 0. The target
// needs at least 64 bits of precision, or the conversion itself would cut and the comparison would
// no longer be exact.
void Set(mpfr_ptr v, const Ext& x) {
  if (x.IsZero()) {
    mpfr_set_zero(v, x.Negative() ? -1 : 1);
    return;
  }
  mpfr_set_uj_2exp(v, x.Significand(), x.Exponent() - 63, MPFR_RNDZ);
  if (x.Negative()) mpfr_neg(v, v, MPFR_RNDZ);
}

// mpfr_equal_p takes +0 and -0 as equal, so the sign bits are compared as well. The expected
// number may have fewer bits than 64, since values are compared and not representations.
bool Same(mpfr_ptr expected, const Ext& x) {
  Mpfr got;
  Set(got.get(), x);
  return mpfr_equal_p(expected, got.get()) &&
         (mpfr_signbit(expected) != 0) == (mpfr_signbit(got.get()) != 0);
}

// Hexadecimal digits show the bits exactly, so a difference in the last place is visible in the
// failure message.
std::string Text(mpfr_ptr v) {
  char buffer[128];
  mpfr_snprintf(buffer, sizeof buffer, "%Ra", v);
  return buffer;
}

std::string Text(const Ext& x) {
  Mpfr v;
  Set(v.get(), x);
  return Text(v.get());
}

class XrealMpfrTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetRunTimeErrorTrap(ThrowFault);
    // The exponent range is MPFR's global state, not a property of one number; it is saved here
    // and put back in TearDown so that other tests are not affected.
    savedMin_ = mpfr_get_emin();
    savedMax_ = mpfr_get_emax();
    // MPFR counts the exponent of 0.1xxx, one above that of 1.xxx.
    mpfr_set_emin(xreal::kMinExponent + 1);
    // With this range MPFR raises its overflow and underflow flags at the limits of Ext, which
    // Check depends on.
    mpfr_set_emax(xreal::kMaxExponent + 1);
  }
  void TearDown() override {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
    platform::SetRunTimeErrorTrap(nullptr);
  }

 private:
  mpfr_exp_t savedMin_ = 0, savedMax_ = 0;
};

// The order matters: Name uses the value as an index into its table, and the random test adds it
// to its seed.
enum class Op { kAdd, kSubtract, kMultiply, kDivide, kDivideByReciprocal };

Ext Apply(Op op, const Ext& a, const Ext& b) {
  switch (op) {
    case Op::kAdd:
      return a + b;
    case Op::kSubtract:
      return a - b;
    case Op::kMultiply:
      return a * b;
    case Op::kDivide:
      return a / b;
    case Op::kDivideByReciprocal:
      return a / xreal::Divisor(b);
  }
  return Ext();
}

void ApplyMpfr(Op op, mpfr_ptr r, mpfr_ptr a, mpfr_ptr b) {
  switch (op) {
    case Op::kAdd:
      mpfr_add(r, a, b, MPFR_RNDZ);
      break;
    case Op::kSubtract:
      mpfr_sub(r, a, b, MPFR_RNDZ);
      break;
    case Op::kMultiply:
      mpfr_mul(r, a, b, MPFR_RNDZ);
      break;
    // Both ways of dividing must meet the same expected result, the exact quotient cut once.
    case Op::kDivide:
    case Op::kDivideByReciprocal:
      mpfr_div(r, a, b, MPFR_RNDZ);
      break;
  }
}

const char* Name(Op op) {
  static const char* const kNames[] = {"+", "-", "*", "/", "/ reciprocal"};
  return kNames[static_cast<int>(op)];
}

// One operation on one pair: the same value and sign, or the same fault.
// Returns false (once reported) on a difference.
bool Check(Op op, const Ext& a, const Ext& b) {
  Mpfr ma, mb, mr;
  Set(ma.get(), a);
  Set(mb.get(), b);
  // MPFR's flags stay set until cleared. Clearing after both operands are set and before the
  // operation makes them tell of this operation alone.
  mpfr_clear_flags();
  ApplyMpfr(op, mr.get(), ma.get(), mb.get());
  // An empty string means no fault, both here and in expectedFault.
  std::string fault;
  Ext got;
  try {
    got = Apply(op, a, b);
  } catch (const Fault& f) {
    fault = f.what();
  }
  std::string expectedFault;
  if (mpfr_nanflag_p()) {
    expectedFault = "invalid floating-point operation";
  } else if (mpfr_divby0_p()) {
    expectedFault = "division by zero";
  } else if (mpfr_overflow_p()) {
    expectedFault = "floating-point overflow";
  } else if (mpfr_underflow_p()) {
    expectedFault = "floating-point underflow";
  }
  // Numbers are compared only when neither side faulted. After a fault got still holds its initial
  // value, while MPFR delivers some result even on overflow.
  if (fault != expectedFault || (fault.empty() && !Same(mr.get(), got))) {
    ADD_FAILURE() << Text(a) << " " << Name(op) << " " << Text(b) << ": MPFR "
                  << (expectedFault.empty() ? Text(mr.get()) : expectedFault) << ", model "
                  << (fault.empty() ? Text(got) : fault);
    return false;
  }
  return true;
}

// Operands across the exponent range, with the significands that matter:
// powers of two, all ones, sparse bits, runs of ones and plain random ones.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  // Every case sets bit 63, because a normal significand stands for 1.xxx and must have its
  // leading bit.
  std::uint64_t Significand() {
    const std::uint64_t top = std::uint64_t{1} << 63;
    switch (random_() % 8) {
      case 0:
        return top;
      case 1:
        return ~std::uint64_t{0};
      case 2:
        return top | (std::uint64_t{1} << (random_() % 63));
      case 3: {
        const int from = static_cast<int>(random_() % 64);
        const int length = static_cast<int>(random_() % 64);
        // A length of 0 is handled apart, since shifting a 64-bit word by 64 is undefined. From 4
        // with length 3 gives 7 << 4, or 0x70; bits pushed past the top are dropped.
        const std::uint64_t run = length == 0 ? 0 : (~std::uint64_t{0} >> (64 - length)) << from;
        return top | run;
      }
      case 4:
        return top | (random_() >> (random_() % 64));
      default:
        return top | random_();
    }
  }

  std::int32_t Exponent() {
    switch (random_() % 4) {
      case 0:
        // The remainder is unsigned, so it is cast before the subtraction; otherwise 3 - 8 would
        // wrap to a huge number. The result runs from -8 to 8, and the next cases widen it to 80,
        // to 1100 and to the full range.
        return static_cast<std::int32_t>(random_() % 17) - 8;
      case 1:
        return static_cast<std::int32_t>(random_() % 161) - 80;
      case 2:
        return static_cast<std::int32_t>(random_() % 2201) - 1100;
      default:
        return static_cast<std::int32_t>(random_() %
                                         (xreal::kMaxExponent - xreal::kMinExponent + 1)) +
               xreal::kMinExponent;
    }
  }

  Ext Value(std::int32_t exponent) {
    // About one operand in 64 is a zero of either sign, enough to reach the zero and division
    // faults in a long run.
    if (random_() % 64 == 0) return Ext::Zero(random_() % 2 == 0);
    return Ext::Normal(random_() % 2 == 0, Significand(), exponent);
  }
  Ext Value() { return Value(Exponent()); }

  // The second operand near the first one's exponent half the time, so that
  // alignment, cancellation and the bits shifted out are exercised.
  Ext Near(const Ext& a) {
    if (random_() % 2 == 0) return Value();
    // The distance runs from -130 to 130, just past the two words of 64 bits over which an operand
    // can be shifted out. The clamp below keeps the sum within the exponents of Ext.
    const std::int32_t e = a.Exponent() + static_cast<std::int32_t>(random_() % 261) - 130;
    return Value(std::clamp(e, xreal::kMinExponent, xreal::kMaxExponent));
  }

  std::mt19937_64& Random() { return random_; }

 private:
  std::mt19937_64 random_;
};

constexpr int kPairs = 1000000;

TEST_F(XrealMpfrTest, AMillionPairsPerOperation) {
  for (Op op : {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide}) {
    // A fixed seed for each operation repeats the same run, so a reported failure can be
    // reproduced.
    Operands operands(0x5eed0000 + static_cast<int>(op));
    int failures = 0;
    // Ten failures end the loop, so that one broken operation does not flood the report with a
    // million messages.
    for (int i = 0; i < kPairs && failures < 10; ++i) {
      const Ext a = operands.Value();
      const Ext b = operands.Near(a);
      if (!Check(op, a, b)) ++failures;
    }
    EXPECT_EQ(failures, 0) << Name(op);
  }
}

// Values where cutting is delicate, every one against every one.
std::vector<Ext> SpecialValues() {
  const std::uint64_t top = std::uint64_t{1} << 63;
  std::vector<Ext> values = {Ext(0),          -Ext(0),
                             Ext(1),          Ext(-1),
                             Ext(0.5),        Ext(1.5),
                             Ext(2.5),        Ext(0.25),
                             Ext(3),          Ext(10),
                             Ext(100),        Ext(0.1),
                             Ext(0.2),        Ext(0.3),
                             Ext(1) / Ext(3), Ext(2) / Ext(3),
                             Ext(41.25),      Ext(4.4),
                             Ext(390),        Ext(214.0),
                             Ext(32767.5),    Ext(1e300),
                             Ext(1e-300),     Ext(DBL_MAX),
                             Ext(DBL_MIN),    Ext(4.9406564584124654e-324)};
  // The exponents sit at the widths of the two formats (53 and 64 bits) and at the edges of the
  // normal doubles, 1023 and -1022.
  for (int e : {0, 1, 52, 53, 63, 64, -1, -53, -64, 1023, 1024, -1022, -1075}) {
    for (std::uint64_t m : {top, top + 1, ~std::uint64_t{0}, top | (top >> 1)}) {
      values.push_back(Ext::Normal(false, m, e));
      values.push_back(Ext::Normal(true, m, e));
    }
  }
  // At kMinExponent + 63 the last bit of a significand is worth 2^kMinExponent. Adding top and
  // -(top + 1) there cancels down to the least normal magnitude, which must still not underflow.
  for (int e : {xreal::kMaxExponent, xreal::kMaxExponent - 1, xreal::kMinExponent,
                xreal::kMinExponent + 1, xreal::kMinExponent + 63}) {
    values.push_back(Ext::Normal(false, top, e));
    values.push_back(Ext::Normal(false, ~std::uint64_t{0}, e));
    values.push_back(Ext::Normal(true, top + 1, e));
  }
  return values;
}

TEST_F(XrealMpfrTest, SpecialValuesEveryWay) {
  const std::vector<Ext> values = SpecialValues();
  for (Op op : {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide}) {
    int failures = 0;
    // The ordered pairs include each value with itself, so full cancellation, 0 / 0 and division
    // by either zero all come up.
    for (const Ext& a : values) {
      for (const Ext& b : values) {
        if (!Check(op, a, b)) ++failures;
      }
    }
    EXPECT_EQ(failures, 0) << Name(op);
  }
}

// The division by a reciprocal: random pairs, every special pair, and
// quotients next to a whole 64-bit one, where the estimate needs its
// corrections; each gives MPFR's bits and those of the plain division.
TEST_F(XrealMpfrTest, DivisionByAReciprocalCutsAsThePlainOne) {
  const auto check = [](const Ext& a, const Ext& b) {
    if (!Check(Op::kDivideByReciprocal, a, b)) return false;
    // Faults are MPFR's already.
    Ext plain, fast;
    try {
      plain = a / b;
      fast = a / xreal::Divisor(b);
    } catch (const Fault&) {
      return true;
    }
    // The parts are compared one by one because == holds between zeros of different sign.
    if (plain.Significand() == fast.Significand() && plain.Exponent() == fast.Exponent() &&
        plain.Negative() == fast.Negative()) {
      return true;
    }
    ADD_FAILURE() << Text(a) << " / " << Text(b) << ": " << Text(plain) << ", reciprocal "
                  << Text(fast);
    return false;
  };
  int failures = 0;
  Operands operands(0x5eed0200);
  for (int i = 0; i < kPairs && failures < 10; ++i) {
    const Ext a = operands.Value();
    if (!check(a, operands.Near(a))) ++failures;
  }
  const std::vector<Ext> values = SpecialValues();
  for (const Ext& a : values) {
    for (const Ext& b : values) {
      if (!check(a, b)) ++failures;
    }
  }
  // a = q d / 2^64 cut, give or take one: the exact quotient just below,
  // at or above a whole q.
  const std::uint64_t top = std::uint64_t{1} << 63;
  for (int i = 0; i < kPairs / 4 && failures < 10; ++i) {
    const std::uint64_t d = operands.Significand(), q = operands.Significand();
    // The product needs 128 bits. With x as its upper word and r as its lower, x 2^64 / d = q - r
    // / d, and r / d is below 2 because d is at least 2^63; so the quotient falls at q or closely
    // under it.
    const auto product = static_cast<xreal::detail::U128>(q) * d;
    for (std::uint64_t delta : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}}) {
      // The third delta is all ones, which adds as -1 modulo 2^64.
      const std::uint64_t x = static_cast<std::uint64_t>(product >> 64) + delta;
      // The upper word of two normal significands may be as small as 2^62, and x + 1 may wrap to
      // 0. Neither has its leading bit, so neither can be passed to Normal.
      if ((x & top) == 0) continue;
      // The remainders by 2 and by 3 take the pair through all four combinations of signs every
      // six rounds.
      const Ext a = Ext::Normal(i % 2 == 0, x, 0), b = Ext::Normal(i % 3 == 0, d, 1);
      if (!check(a, b)) ++failures;
      if (!check(b, a)) ++failures;
    }
  }
  // Exact quotients and their neighbours: d = m 2^j and a = m n with n below
  // 2^j, so that a 2^64 / d = n 2^(64 - j).
  for (int i = 0; i < kPairs / 4 && failures < 10; ++i) {
    // j runs from 1 to 63, so none of the shifts by j, 64 - j or j - 1 leaves the range 0 to 63.
    const int j = 1 + static_cast<int>(operands.Random()() % 63);
    // m gets exactly 64 - j bits and n exactly j bits, each with its top bit set, so m << j is
    // again a normal significand.
    const std::uint64_t m = (top | operands.Random()()) >> j;
    const std::uint64_t n = (operands.Random()() >> (64 - j)) | (std::uint64_t{1} << (j - 1));
    const auto product = static_cast<xreal::detail::U128>(m) * n;
    // The product can fall below 2^63 and then lacks the leading bit; such a pair is passed over.
    if ((product >> 64) != 0 || (static_cast<std::uint64_t>(product) & top) == 0) continue;
    for (std::uint64_t delta : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}}) {
      const std::uint64_t x = static_cast<std::uint64_t>(product) + delta;
      if ((x & top) == 0) continue;
      // With j = 2 and n = 3 and no delta, x / (m << j) is exactly 3/4 apart from the exponents. A
      // delta of -1 puts it just below, where the cut must not round back up to 3/4.
      if (!check(Ext::Normal(false, x, 3), Ext::Normal(true, m << j, -2))) ++failures;
    }
  }
  EXPECT_EQ(failures, 0);
}

// Sums and differences take separate ways by how far apart the exponents
// are (none, one, within a word, beyond it) and by whether the larger
// significand is 2^63: every distance up to past two words, with the
// significands at the edges of each way, in both orders and all signs.
TEST_F(XrealMpfrTest, SumsAtEveryAlignment) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  std::mt19937_64 random(0x5eed0100);
  int failures = 0;
  for (int d = 0; d <= 140 && failures < 10; ++d) {
    std::vector<std::uint64_t> significands = {top, top + 1, top | (top >> 1), ~std::uint64_t{0},
                                               ~std::uint64_t{0} - 1};
    // The single bits follow the distance. For d = 10, bit 10 of the smaller operand lands on bit
    // 0 of the larger, the last place kept, and its leading bit lands on bit 53.
    for (int k : {0, 1, 2, d % 64, 63 - d % 64})
      significands.push_back(top | (std::uint64_t{1} << k));
    for (int i = 0; i < 6; ++i) significands.push_back(top | random());
    for (std::uint64_t m : significands) {
      for (std::uint64_t n : significands) {
        // The low exponent is kMinExponent + 140 because d goes up to 140: e - d then never drops
        // under kMinExponent. At kMaxExponent the sums can overflow, so that fault is compared
        // too.
        for (int e : {0, xreal::kMinExponent + 140, xreal::kMaxExponent}) {
          const Ext big = Ext::Normal(false, m, e), small = Ext::Normal(false, n, e - d);
          for (const Ext& a : {big, -big}) {
            for (const Ext& b : {small, -small}) {
              for (Op op : {Op::kAdd, Op::kSubtract}) {
                if (!Check(op, a, b)) ++failures;
                if (!Check(op, b, a)) ++failures;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(XrealMpfrTest, SumsOfTenthsAndThirds) {
  // Ten tenths accumulated within one expression (64 bits) and stored after
  // each step (53 bits); the double 0.1 lies above a tenth.
  Ext inside = 0;
  Real stored = 0;
  Mpfr wide, narrow(53), tenth;
  mpfr_set_zero(wide.get(), 1);
  mpfr_set_zero(narrow.get(), 1);
  mpfr_set_d(tenth.get(), 0.1, MPFR_RNDZ);
  for (int i = 0; i < 10; ++i) {
    inside = inside + 0.1;
    stored = stored + 0.1;
    mpfr_add(wide.get(), wide.get(), tenth.get(), MPFR_RNDZ);
    // MPFR cuts the sum straight to 53 bits, while the model may cut to 64 bits first. Toward zero
    // the two ways agree, since cutting twice drops the same bits as cutting once.
    mpfr_add(narrow.get(), narrow.get(), tenth.get(), MPFR_RNDZ);
    EXPECT_TRUE(Same(wide.get(), inside)) << i;
    EXPECT_TRUE(Same(narrow.get(), stored)) << i;
  }
  EXPECT_GT(inside, 1);
  EXPECT_LT(stored, 1);

  const Ext third = Ext(1) / 3;
  // A third is 1.0101... in binary times 2^-2, so its 64 bits alternate and end in 0; rounding to
  // nearest would end them in B.
  EXPECT_EQ(third.Significand(), 0xAAAAAAAAAAAAAAAA);
  EXPECT_EQ(third.Exponent(), -2);
  // Three times 0xAAAAAAAAAAAAAAAA is 2^65 - 2, in units of 2^-65. The sum is therefore 1 - 2^-64,
  // which still fits in 64 bits.
  EXPECT_LT(third + third + third, 1);
  Mpfr left, t;
  mpfr_set_ui(left.get(), 1, MPFR_RNDZ);
  Set(t.get(), third);
  Ext rest = 1;
  for (int i = 0; i < 3; ++i) {
    rest = rest - third;
    mpfr_sub(left.get(), left.get(), t.get(), MPFR_RNDZ);
    EXPECT_TRUE(Same(left.get(), rest)) << i;
  }
  // What remains is 2^-64, the part lost when the third was cut; the three subtractions are exact.
  EXPECT_GT(rest, 0);
}

TEST_F(XrealMpfrTest, StoreCutsTowardZeroToADouble) {
  Operands operands(0x5eed1000);
  // In order: the largest Ext below 2^1024, which is cut to DBL_MAX without a fault; 2^1024, which
  // overflows; 2^-1022, which is kept; the value just below it, which underflows although rounding
  // to nearest would lift it to 2^-1022; and -0, which keeps its sign.
  const Ext limits[] = {Ext::Normal(false, ~std::uint64_t{0}, 1023),
                        Ext::Normal(false, std::uint64_t{1} << 63, 1024),
                        Ext::Normal(false, std::uint64_t{1} << 63, -1022),
                        Ext::Normal(false, ~std::uint64_t{0}, -1023), Ext::Zero(true)};
  Mpfr huge, tiny;  // 2^1024, past the doubles; 2^-1022, their least normal
  mpfr_set_ui_2exp(huge.get(), 1, 1024, MPFR_RNDZ);
  mpfr_set_ui_2exp(tiny.get(), 1, -1022, MPFR_RNDZ);
  int failures = 0;
  for (int i = 0; i < kPairs / 4 + 5 && failures < 10; ++i) {
    Ext x;
    if (i < 5) {
      x = limits[i];
    } else {
      // Exponents from -1040 to 1039 reach a little past both ends of the normal doubles, so that
      // both faults occur among the random values.
      const std::int32_t e = static_cast<std::int32_t>(operands.Random()() % 2080) - 1040;
      x = operands.Value(e);
    }
    Mpfr m;
    Set(m.get(), x);
    std::string fault;
    Real got;
    try {
      got = x;
    } catch (const Fault& f) {
      fault = f.what();
    }
    std::string expectedFault;
    // The expected faults come from comparisons and not from flags, because SetUp gave MPFR the
    // exponent range of Ext, whose limits lie beyond those of a double.
    if (mpfr_cmpabs(m.get(), huge.get()) >= 0) {
      expectedFault = "floating-point overflow";
    } else if (!mpfr_zero_p(m.get()) && mpfr_cmpabs(m.get(), tiny.get()) < 0) {
      expectedFault = "floating-point underflow";
    }
    const double expected = mpfr_get_d(m.get(), MPFR_RNDZ);
    // Comparing bits and not values also catches a zero with the wrong sign.
    if (fault != expectedFault || (fault.empty() && got.Bits() != Real(expected).Bits())) {
      ADD_FAILURE() << Text(x) << ": " << expected << " " << expectedFault << ", model "
                    << got.ToDouble() << " " << fault;
      ++failures;
    }
  }
}

TEST_F(XrealMpfrTest, DoublesAndIntegersConvertExactly) {
  std::mt19937_64 random(0x5eed2000);
  for (int i = 0; i < 100000; ++i) {
    // Random bits give doubles of every kind, subnormal ones included. Infinities and NaNs are
    // skipped here, as converting them is a fault, and are tried after the loop.
    const double d = std::bit_cast<double>(random());
    if (!std::isfinite(d)) continue;
    Mpfr m;
    mpfr_set_d(m.get(), d, MPFR_RNDZ);
    ASSERT_TRUE(Same(m.get(), Ext(d))) << d;
    const auto n = static_cast<std::int64_t>(random());
    // A 64-bit integer has a magnitude of at most 2^63, so it fits the 64 bits of m and nothing is
    // cut.
    mpfr_set_sj(m.get(), n, MPFR_RNDZ);
    ASSERT_TRUE(Same(m.get(), Ext(n))) << n;
  }
  EXPECT_THROW(Ext(std::numeric_limits<double>::infinity()), Fault);
  EXPECT_THROW(Ext(std::numeric_limits<double>::quiet_NaN()), Fault);
}

// Needs x above zero: Log10 faults on zero and on negative values, and no fault is caught here.
bool CheckLog10(const Ext& x) {
  Mpfr m, r;
  Set(m.get(), x);
  mpfr_log10(r.get(), m.get(), MPFR_RNDZ);
  const Ext got = xreal::Log10(x);
  if (!Same(r.get(), got)) {
    ADD_FAILURE() << "log10 " << Text(x) << ": MPFR " << Text(r.get()) << ", model " << Text(got);
    return false;
  }
  return true;
}

TEST_F(XrealMpfrTest, Log10CutsTheExactLogarithm) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  std::vector<Ext> values;
  Ext power = 1;
  // Powers of ten are exact up to 10^27, since 5^27 takes 63 bits; their logarithms are whole, and
  // the neighbours one unit away test the cut on either side. Later powers are themselves cut.
  for (int k = 0; k <= 30; ++k) {
    values.push_back(power);
    values.push_back(Ext::Normal(false, power.Significand() + 1, power.Exponent()));
    // For 10^0 the significand is 2^63, and one less would lose the leading bit. The next value
    // down is all ones with the exponent lowered by one.
    values.push_back(power.Significand() == top
                         ? Ext::Normal(false, ~std::uint64_t{0}, power.Exponent() - 1)
                         : Ext::Normal(false, power.Significand() - 1, power.Exponent()));
    values.push_back(Real(Ext(1) / power));
    power = power * 10;
  }
  for (std::uint64_t m : {top, top + 1, top + 2, ~std::uint64_t{0}, ~std::uint64_t{0} - 1}) {
    for (int e : {0, -1, 1, 100, -100, xreal::kMaxExponent, xreal::kMinExponent}) {
      values.push_back(Ext::Normal(false, m, e));
    }
  }
  for (double d : {0.001, 0.01, 0.1, 2.0, 3.0, 5.0, 1.001, 1000 * 1.001, 0.00001, 1e300}) {
    values.push_back(d);
  }
  int failures = 0;
  for (const Ext& x : values) {
    if (!CheckLog10(x)) ++failures;
  }
  Operands operands(0x5eed3000);
  for (int i = 0; i < 20000 && failures < 10; ++i) {
    // The sign is removed and zeros are skipped to meet the precondition of CheckLog10.
    const Ext x = Abs(operands.Value());
    if (!x.IsZero() && !CheckLog10(x)) ++failures;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(xreal::Log10(1000), 3);
  EXPECT_EQ(xreal::Log10(1), 0);
  EXPECT_THROW(xreal::Log10(0), Fault);
  EXPECT_THROW(xreal::Log10(-2), Fault);
}

TEST_F(XrealMpfrTest, DecimalTextCutsTowardZero) {
  std::mt19937_64 random(0x5eed4000);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 10; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 55);
    // The position may equal the length, and then the text has no point at all. With length 1 and
    // position 0 the text is a lone point, which is skipped below.
    const int point = static_cast<int>(random() % (length + 1));
    for (int j = 0; j < length; ++j) {
      if (j == point) {
        text += '.';
      } else {
        // Runs of zeros and of nines make the values that are hard to cut.
        const auto kind = random() % 4;
        text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + random() % 10);
      }
    }
    if (text == ".") continue;
    Real got;
    ASSERT_TRUE(xreal::FromDecimal(text, got)) << text;
    // At 53 bits MPFR cuts the decimal text once, straight to the precision of a double, so the
    // conversion that follows changes nothing.
    Mpfr m(53);
    mpfr_strtofr(m.get(), text.c_str(), nullptr, 10, MPFR_RNDZ);
    const double expected = mpfr_get_d(m.get(), MPFR_RNDZ);
    if (got.Bits() != Real(expected).Bits()) {
      ADD_FAILURE() << text << ": " << expected << ", model " << got.ToDouble();
      ++failures;
    }
  }
  Real v;
  EXPECT_TRUE(xreal::FromDecimal("0.1", v));
  // The double nearest to 0.1 lies above a tenth, so cutting the text must give the double just
  // below it.
  EXPECT_EQ(v.ToDouble(), std::nextafter(0.1, 0.0));
  EXPECT_TRUE(xreal::FromDecimal("12.", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(xreal::FromDecimal(".25", v));
  EXPECT_EQ(v, 0.25);
  EXPECT_FALSE(xreal::FromDecimal("1.2.3", v));
}

TEST_F(XrealMpfrTest, NearestOperationsAgreeWithMpfrToNearest) {
  std::mt19937_64 random(0x5eed5000);
  const auto operand = [&] {
    const std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
    // The exponents run from -100 to 100, so products and quotients stay near 2^201 and 2^-201 at
    // the furthest.
    const std::uint64_t field = 1023 - 100 + random() % 201;  // no subnormal, no overflow
    return Real(
        std::bit_cast<double>((random() & (std::uint64_t{1} << 63)) | field << 52 | fraction));
  };
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 10; ++i) {
    const Real a = operand(), b = operand();
    // All three have 53 bits so that MPFR rounds once. Rounding to nearest at 64 bits and again at
    // 53 could give another result.
    Mpfr ma(53), mb(53), mr(53);
    mpfr_set_d(ma.get(), a.ToDouble(), MPFR_RNDN);
    mpfr_set_d(mb.get(), b.ToDouble(), MPFR_RNDN);
    const struct {
      Real got;
      int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    } results[] = {{xreal::NearestDifference(a, b), mpfr_sub},
                   {xreal::NearestQuotient(a, b), mpfr_div},
                   {xreal::NearestProduct(a, b), mpfr_mul}};
    for (const auto& r : results) {
      r.op(mr.get(), ma.get(), mb.get(), MPFR_RNDN);
      if (r.got.Bits() != Real(mpfr_get_d(mr.get(), MPFR_RNDN)).Bits()) {
        ADD_FAILURE() << a.ToDouble() << ", " << b.ToDouble() << ": " << r.got.ToDouble();
        ++failures;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(XrealMpfrTest, NearestOperationsRoundToNearest) {
  // The exact difference lies slightly under the double 99.9. Rounding to nearest goes up to it,
  // while a cut would give the double beneath.
  EXPECT_EQ(xreal::NearestDifference(100, 0.1).ToDouble(), 99.9);
  // 99.9 / 100 lies just above 0.999 to nearest.
  EXPECT_GT(xreal::NearestQuotient(xreal::NearestDifference(100, 0.1), 100), 0.999);
  // (1 / 200) * 100 is 0.5 exactly to nearest, just below it toward zero.
  EXPECT_EQ(xreal::NearestProduct(xreal::NearestQuotient(1, 200), 100), 0.5);
  EXPECT_LT(Real(Real(Ext(1) / 200) * 100), 0.5);
}

}  // namespace
