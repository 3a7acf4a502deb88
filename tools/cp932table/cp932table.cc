// cp932table: writes the code page 932 table of the platform's text
// conversions (src/platform/text/cp932table.cc) from this machine's iconv,
// so that every build, also one whose C library has no CP932 (WebAssembly),
// converts the same. Run: cp932table > src/platform/text/cp932table.cc
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Asks iconv about single characters in both directions and prints the answers as a C++ source
// with two tables. iconv speaks UTF-8 on the Unicode side, so Decode and Encode translate between
// that and code points. The directions are asked separately because code page 932 has more than
// one code for some characters, and one table cannot be had by turning the other round. main fills
// both maps before it prints, and their order leaves the first table sorted by code and the second
// by code point.
bool Convert(iconv_t cd, const std::string& in, std::string& out) {
  char buffer[16];
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  char* op = buffer;
  size_t ol = sizeof buffer;
  // Puts the converter back in its initial state, so that an input refused earlier cannot affect
  // this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
  out.assign(buffer, static_cast<size_t>(op - buffer));
  return true;
}

char32_t Decode(const std::string& u) {
  const unsigned char c = static_cast<unsigned char>(u[0]);
  const size_t n = u.size();
  // The string's size is taken as the sequence length, and the mask keeps the lead byte's payload:
  // for E3 81 82 it is 0x0F, giving 3, then 0xC1, then 0x3042.
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(u[i]) & 0x3F);
  return cp;
}

// Surrogates are not refused here; main skips them before it calls.
std::string Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

int main() {
  iconv_t toUnicode = iconv_open("UTF-8", "CP932");
  iconv_t fromUnicode = iconv_open("CP932", "UTF-8");
  if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "cp932table: no CP932 converter\n");
    return 1;
  }
  std::map<unsigned, char32_t> toCode;  // Shift-JIS code (1 or 2 bytes) -> code point
  // One character each: the out text must be one code point's.
  const auto one = [](const std::string& out) { return Encode(Decode(out)) == out; };
  // The round trip in `one` drops longer answers: "ab" would decode to 0x62, which encodes to "b"
  // alone.
  for (unsigned c = 0x80; c <= 0xFF; ++c) {
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    std::string out;
    if (!lead) {
      if (Convert(toUnicode, std::string(1, static_cast<char>(c)), out) && one(out)) {
        toCode[c] = Decode(out);
      }
      continue;
    }
    // The range is wider than the trail bytes in use; pairs iconv refuses simply get no entry.
    for (unsigned t = 0x40; t <= 0xFC; ++t) {
      const std::string pair = {static_cast<char>(c), static_cast<char>(t)};
      if (Convert(toUnicode, pair, out) && one(out)) toCode[(c << 8) | t] = Decode(out);
    }
  }
  std::map<char32_t, unsigned> fromCode;  // code point -> Shift-JIS code
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string out;
    if (!Convert(fromUnicode, Encode(cp), out)) continue;
    unsigned code = 0;
    // Joins the bytes high first, as the keys of toCode are built: 82 A0 becomes 0x82A0, and a
    // single byte stays as it is.
    for (unsigned char b : out) code = (code << 8) | b;
    fromCode[cp] = code;
  }
  std::printf(
      "// Code page 932 as this machine's iconv has it, written by tools/cp932table.\n"
      "#include \"platform/text/cp932table.h\"\n\n#include <iterator>\n\n"
      "namespace platform {\n\n// clang-format off\nconst Cp932Pair kCp932ToUnicode[] = {\n");
  for (const auto& [code, cp] : toCode)
    std::printf("    {0x%X, 0x%X},\n", code, static_cast<unsigned>(cp));
  std::printf(
      "};\nconst std::size_t kCp932ToUnicodeSize = std::size(kCp932ToUnicode);\n\n"
      "const Cp932Pair kUnicodeToCp932[] = {\n");
  // Rows keep the order code, code point here too, although this table is sorted by the second.
  for (const auto& [cp, code] : fromCode)
    std::printf("    {0x%X, 0x%X},\n", code, static_cast<unsigned>(cp));
  std::printf(
      "};\n// clang-format on\nconst std::size_t kUnicodeToCp932Size = "
      "std::size(kUnicodeToCp932);\n\n"
      "}  // namespace platform\n");
  return 0;
}
