#include "zentaprep/number.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "platform/text/encoding.h"

namespace zentaprep {
namespace {

constexpr int kLongestExponent = 100000;  // beyond any data file's reach, short of overflow

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Strips ASCII blanks and tabs only, so an ideographic blank has to go through Narrowed first.
std::string Trimmed(std::string_view s) {
  std::size_t from = 0, to = s.size();
  while (from < to && (s[from] == ' ' || s[from] == '\t')) ++from;
  while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t')) --to;
  return std::string(s.substr(from, to - from));
}

// Moves trailing zeros into the exponent: "0120" with exponent -1 becomes "12" with exponent 0. A
// zero of whatever sign and exponent becomes the default Exact, which lets callers test for zero
// by empty digits.
Exact Normal(Exact x) {
  const std::size_t lead = x.digits.find_first_not_of('0');
  x.digits.erase(0, lead == std::string::npos ? x.digits.size() : lead);
  std::size_t end = x.digits.size();
  while (end > 0 && x.digits[end - 1] == '0') --end;
  x.exponent += static_cast<int>(x.digits.size() - end);
  x.digits.resize(end);
  if (x.digits.empty()) return {};
  return x;
}

// a - b for digit strings of equal length with a >= b.
std::string Minus(const std::string& a, const std::string& b) {
  std::string out(a.size(), '0');
  int borrow = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    // d lies between -10 and 9, so adding 10 before the remainder keeps it non-negative: 3 - 5
    // gives -2, digit 8 and a borrow.
    int d = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = d < 0;
    out[i] = static_cast<char>('0' + (d + 10) % 10);
  }
  return out;
}

// a + b for digit strings of equal length; the result has one digit more, which takes the last
// carry and may be '0'.
std::string Plus(const std::string& a, const std::string& b) {
  std::string out(a.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const int d = (a[i] - '0') + (b[i] - '0') + carry;
    carry = d / 10;
    out[i + 1] = static_cast<char>('0' + d % 10);
  }
  out[0] = static_cast<char>('0' + carry);
  return out;
}

}  // namespace

std::string PlainText(const Exact& x0) {
  const Exact x = Normal(x0);
  if (x.digits.empty()) return "0";
  std::string digits = x.digits;
  if (x.exponent >= 0) {
    digits.append(static_cast<std::size_t>(x.exponent), '0');
  } else {
    const std::size_t decimals = static_cast<std::size_t>(-x.exponent);
    // Zeros are put in front until one digit stands before the point: "5" with exponent -3 becomes
    // "0005", then "0.005".
    if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
    digits.insert(digits.size() - decimals, ".");
  }
  return x.negative ? "-" + digits : digits;
}

double ToDouble(const Exact& x) {
  const Exact n = Normal(x);
  if (n.digits.empty()) return 0;
  // Written with an exponent and no point, so strtod reads it the same under a locale whose
  // decimal mark is a comma.
  const std::string text = (n.negative ? "-" : "") + n.digits + "e" + std::to_string(n.exponent);
  return std::strtod(text.c_str(), nullptr);
}

bool IsZero(const Exact& x) {
  return x.digits.find_first_not_of('0') == std::string::npos;
}

bool Less(const Exact& a0, const Exact& b0) {
  const Exact a = Normal(a0), b = Normal(b0);
  // The sign of a - b decides, with b negated by flipping its sign. Equal values sum to the
  // unsigned zero and so are not less.
  const Exact d = Sum(a, Exact{!b.negative, b.digits, b.exponent});
  return d.negative && !d.digits.empty();
}

Exact Scaled(Exact x, int k) {
  x.exponent += k;
  return Normal(x);
}

Exact Sum(const Exact& a0, const Exact& b0) {
  Exact a = Normal(a0), b = Normal(b0);
  if (a.digits.empty()) return b;
  if (b.digits.empty()) return a;
  // Both numbers are brought to the smaller exponent and padded to one width: 12 + 0.5 becomes
  // "120" + "005" at exponent -1, giving "125". The strings grow with the gap between the
  // exponents.
  const int exponent = std::min(a.exponent, b.exponent);
  a.digits.append(static_cast<std::size_t>(a.exponent - exponent), '0');
  b.digits.append(static_cast<std::size_t>(b.exponent - exponent), '0');
  const std::size_t width = std::max(a.digits.size(), b.digits.size());
  a.digits.insert(0, width - a.digits.size(), '0');
  b.digits.insert(0, width - b.digits.size(), '0');
  Exact out;
  out.exponent = exponent;
  if (a.negative == b.negative) {
    out.negative = a.negative;
    out.digits = Plus(a.digits, b.digits);
  } else if (a.digits >= b.digits) {
    out.negative = a.negative;
    out.digits = Minus(a.digits, b.digits);
  } else {
    out.negative = b.negative;
    out.digits = Minus(b.digits, a.digits);
  }
  return Normal(out);
}

std::optional<Exact> ExactOf(std::string_view text) {
  // Neither narrowed nor trimmed here: a leading blank makes the text no number.
  const auto n = ScanNumber(text);
  if (!n || !n->unit.empty() || n->mantissa.find(',') != std::string::npos) return std::nullopt;
  return ValueOf(*n, DecimalMark::kPoint);
}

std::string Narrowed(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t n = platform::Utf8SequenceLength(utf8, at);
    // ASCII, and a byte that starts no valid sequence (length 0), is copied as it stands, so the
    // loop moves on even in broken text.
    if (n <= 1) {
      out.push_back(utf8[at++]);
      continue;
    }
    const char32_t c = platform::Utf8CodePoint(utf8, at, n);
    if (c >= U'０' && c <= U'９') {
      out.push_back(static_cast<char>('0' + (c - U'０')));
    } else if (c == U'．') {
      out.push_back('.');
    } else if (c == U'，') {
      out.push_back(',');
    } else if (c == U'－' || c == U'\u2212') {
      out.push_back('-');
    } else if (c == U'＋') {
      out.push_back('+');
    } else if (c == U'％') {
      out.push_back('%');
    } else if (c == U'\u3000') {
      out.push_back(' ');
    } else if (c == U'ｅ' || c == U'Ｅ') {
      out.push_back(c == U'ｅ' ? 'e' : 'E');
    } else {
      out.append(utf8, at, n);
    }
    at += n;
  }
  return out;
}

bool IsMissing(std::string_view cell) {
  static constexpr std::string_view kMarks[] = {
      "#N/A",   "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!", "#SPILL!",
      "#CALC!", "NA",      "N/A",     "-",     "―",      "ー",    "—",      "NaN"};
  // Cell and marks are both raised to ASCII capitals, since "NaN" itself has a small letter. The
  // whole cell must match, so "-5" is not missing.
  std::string upper(cell);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view m : kMarks) {
    std::string mark(m);
    for (char& c : mark) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper == mark) return true;
  }
  return false;
}

std::optional<CellNumber> ScanNumber(std::string_view cell) {
  CellNumber n;
  std::size_t i = 0;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) n.negative = cell[i++] == '-';
  bool digit = false;
  int points = 0;
  while (i < cell.size() && (IsDigit(cell[i]) || cell[i] == '.' || cell[i] == ',')) {
    if (IsDigit(cell[i])) digit = true;
    if (cell[i] == '.') ++points;
    // A comma must stand between digits.
    if (cell[i] == ',' && (n.mantissa.empty() || !IsDigit(n.mantissa.back()))) return std::nullopt;
    n.mantissa.push_back(cell[i++]);
  }
  if (!digit || n.mantissa.back() == ',') return std::nullopt;
  const bool commas = n.mantissa.find(',') != std::string::npos;
  // Several points can only be thousands groups beside a decimal comma: "1.234.567,8" goes on to
  // ValueOf, "1.2.3" is refused here.
  if (points > 1 && !commas) return std::nullopt;
  if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
    std::size_t j = i + 1;
    bool minus = false;
    if (j < cell.size() && (cell[j] == '+' || cell[j] == '-')) minus = cell[j++] == '-';
    const std::size_t from = j;
    long e = 0;
    while (j < cell.size() && IsDigit(cell[j])) {
      // Once e has reached the limit further digits are read but not added. The test comes before
      // the multiplication, so e stays below 1000000 and fits an int.
      if (e < kLongestExponent) e = e * 10 + (cell[j] - '0');
      ++j;
    }
    // Without digits after it the "e" is not consumed and becomes the start of the unit, as in
    // "5em".
    if (j > from) {
      n.exponent = static_cast<int>(minus ? -e : e);
      i = j;
    }
  }
  std::size_t unitFrom = i;
  while (unitFrom < cell.size() && cell[unitFrom] == ' ') ++unitFrom;
  n.unit = std::string(cell.substr(unitFrom));
  if (unitFrom == i && !n.unit.empty() && n.unit != "%" && n.unit.find_first_of("eE") == 0 &&
      n.unit.size() == 1) {
    return std::nullopt;  // "1e": an exponent without its digits
  }
  // A unit holds no digits, points, commas or signs (a date, "3x4", "No.3"
  // are texts), and is short.
  if (n.unit.size() > 24) return std::nullopt;
  for (std::size_t k = 0; k < n.unit.size(); ++k) {
    const char c = n.unit[k];
    // A slash is refused only as the first character, so "km/h" can be a unit while "/h" cannot.
    const bool sign = c == '+' || c == '-' || (c == '/' && k == 0);
    if (IsDigit(c) || c == '.' || c == ',' || sign || c == ':' || c == '"' || c == '\'' ||
        c == '#' || c == '=' || static_cast<unsigned char>(c) < 0x20) {
      return std::nullopt;
    }
  }
  if (!n.unit.empty()) {
    // Not a word such as "nan" or "inf", nor hex: a unit starts with no
    // ASCII letter sequence that reads as one.
    std::string lower = n.unit;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower.starts_with("x") || lower == "e" || lower.starts_with("e+") ||
        lower.starts_with("e-"))
      return std::nullopt;
  }
  return n;
}

std::optional<Exact> ValueOf(const CellNumber& n, DecimalMark mark) {
  const char decimal = mark == DecimalMark::kPoint ? '.' : ',';
  const char group = mark == DecimalMark::kPoint ? ',' : '.';
  const std::size_t point = n.mantissa.find(decimal);
  // A second decimal mark fits no reading. A caller can try the other DecimalMark on the same
  // CellNumber.
  if (point != std::string::npos && n.mantissa.find(decimal, point + 1) != std::string::npos)
    return std::nullopt;
  const std::string whole = n.mantissa.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : n.mantissa.substr(point + 1);
  if (fraction.find(group) != std::string::npos) return std::nullopt;
  Exact x;
  x.negative = n.negative;
  if (whole.find(group) != std::string::npos) {
    // Groups of three after the first, which has one to three digits.
    std::size_t from = 0;
    bool first = true;
    // Running up to and including whole.size() checks an empty last group too: "1," gives lengths
    // 1 and 0 and is refused, "12,345" gives 2 and 3 and passes.
    while (from <= whole.size()) {
      const std::size_t to = std::min(whole.find(group, from), whole.size());
      const std::size_t length = to - from;
      if (first ? length < 1 || length > 3 : length != 3) return std::nullopt;
      first = false;
      from = to + 1;
    }
  }
  for (char c : whole) {
    if (c != group) x.digits.push_back(c);
  }
  x.digits += fraction;
  // Each decimal lowers the exponent by one: "12.50" is "1250" with exponent -2, which Normal
  // turns into "125" with -1.
  x.exponent = n.exponent - static_cast<int>(fraction.size());
  if (x.digits.empty()) return std::nullopt;
  return Normal(x);
}

std::optional<std::string> UnitCell(std::string_view cell0) {
  static constexpr std::string_view kUnits[] = {
      "mm", "cm",  "m",  "km", "µm",  "μm",  "um",  "nm",  "g",     "kg",  "mg",  "t",    "s",
      "ms", "min", "h",  "Hz", "kHz", "MHz", "N",   "kN",  "Pa",    "kPa", "MPa", "V",    "mV",
      "kV", "A",   "mA", "W",  "kW",  "Ω",   "kΩ",  "MΩ",  "℃",     "°C",  "K",   "%",    "ppm",
      "L",  "l",   "mL", "ml", "dB",  "lx",  "rpm", "N·m", "N/mm²", "mm²", "cm³", "g/cm³"};
  std::string cell = Trimmed(Narrowed(cell0));
  const auto known = [](std::string_view u) {
    for (std::string_view k : kUnits)
      if (u == k) return true;
    return false;
  };
  static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
      {"(", ")"}, {"（", "）"}, {"[", "]"}, {"［", "］"}, {"<", ">"}, {"〔", "〕"}};
  bool bracketed = false;
  for (const auto& [open, close] : kBrackets) {
    // The size test wants something between the brackets, so "()" stays as it is. One pair is
    // removed at most; "(単位: mm)" loses its brackets here and its label below.
    if (cell.size() > open.size() + close.size() && cell.starts_with(open) &&
        cell.ends_with(close)) {
      cell = Trimmed(cell.substr(open.size(), cell.size() - open.size() - close.size()));
      bracketed = true;
      break;
    }
  }
  bool labelled = false;
  if (cell.starts_with("単位")) {
    cell = Trimmed(cell.substr(std::string_view("単位").size()));
    if (cell.starts_with(":"))
      cell = Trimmed(cell.substr(1));
    else if (cell.starts_with("："))
      cell = Trimmed(cell.substr(std::string_view("：").size()));
    labelled = true;
  }
  // The limit counts UTF-8 bytes, so it allows five Japanese characters of three bytes each.
  if (cell.empty() || cell.size() > 16) return std::nullopt;
  if (known(cell)) return cell;
  // Brackets or the label vouch for an unlisted unit: "[個]" is taken, a bare "個" is not.
  if (!bracketed && !labelled) return std::nullopt;
  for (char c : cell) {
    if (IsDigit(c) || c == ' ' || c == ',') return std::nullopt;
  }
  return cell;
}

}  // namespace zentaprep
