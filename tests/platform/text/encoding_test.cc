// UTF-8, UTF-16 and Shift-JIS: the marks, the checks and the conversions.
#include "platform/text/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "support/sjis.h"

namespace {

using platform::FileEncoding;
using testsupport::Sjis;

// The two-byte Shift-JIS code that Utf8ToSjis puts where a character has no code of its own.
const std::string kGeta = "\x81\xac";

TEST(EncodingTest, ByteOrderMarks) {
  const struct {
    std::string head;
    bool found;
    FileEncoding encoding;
    size_t length;
  } cases[] = {
      {"\xEF\xBB\xBF' t", true, FileEncoding::kUtf8, 3},
      {"\xFF\xFE'\0", true, FileEncoding::kUtf16Le, 2},
      {"\xFE\xFF\0'", true, FileEncoding::kUtf16Be, 2},
      {"\xEF\xBB", false, {}, 0},  // cut short
      {"' title", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const auto& c : cases) {
    const auto mark = platform::FindByteOrderMark(c.head);
    ASSERT_EQ(mark.has_value(), c.found) << c.head;
    if (!mark) continue;
    EXPECT_EQ(mark->encoding, c.encoding);
    EXPECT_EQ(mark->length, c.length);
  }
}

TEST(EncodingTest, WellFormedUtf8) {
  const struct {
    std::string text;
    bool valid;
    bool multiByte;
  } cases[] = {
      {"plain ASCII", true, false},       {"", true, false},
      {"体重 [kg]", true, true},          {"\xF0\x9F\x98\x80", true, true},  // U+1F600
      {Sjis("体重"), false, false},        // Shift-JIS is not UTF-8
      {"\xC0\xAF", false, false},          // overlong '/'
      {"\xED\xA0\x80", false, false},      // a surrogate
      {"\xF4\x90\x80\x80", false, false},  // past U+10FFFF
      {"\xE4\xBD", false, false},          // cut off
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails.
    bool multi = !c.multiByte;
    EXPECT_EQ(platform::IsUtf8(c.text, &multi), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(multi, c.multiByte) << c.text;
    }
  }
}

// Feeds the units one by one through a decoder that keeps its state between calls. FinishUtf16 has
// to come last: only at the end is it known that a high surrogate still waiting has no partner, as
// in a, D800, which becomes a and U+FFFD.
std::string DecodeUtf16(const std::u16string& units, bool* broken = nullptr) {
  platform::Utf16Decoder decoder;
  std::string out;
  for (char16_t u : units) platform::DecodeUtf16(decoder, u, out);
  platform::FinishUtf16(decoder, out);
  if (broken) *broken = decoder.broken;
  return out;
}

TEST(EncodingTest, Utf16UnitsBecomeUtf8) {
  bool broken = true;
  EXPECT_EQ(DecodeUtf16(u"1.5 体重", &broken), "1.5 体重");
  EXPECT_FALSE(broken);
  EXPECT_EQ(DecodeUtf16(u"\U0001F600", &broken), "\xF0\x9F\x98\x80");
  EXPECT_FALSE(broken);
  // Surrogates without their partners.
  EXPECT_EQ(DecodeUtf16(u"a\xDC00z", &broken), "a\uFFFDz");
  EXPECT_TRUE(broken);
  // The z that shows D800 to be alone is itself kept, after a single U+FFFD.
  EXPECT_EQ(DecodeUtf16(u"a\xD800z", &broken), "a\uFFFDz");
  EXPECT_TRUE(broken);
  EXPECT_EQ(DecodeUtf16(u"a\xD800", &broken), "a\uFFFD");
  EXPECT_TRUE(broken);
  // The bytes come in file order and the flag says big-endian: 31 00 without it and 00 31 with it
  // are both U+0031.
  EXPECT_EQ(platform::Utf16Unit(0x31, 0x00, false), u'1');
  EXPECT_EQ(platform::Utf16Unit(0x00, 0x31, true), u'1');
}

TEST(EncodingTest, Utf8ToSjisMarksWhatCodePage932Lacks) {
  const auto same = platform::Utf8ToSjis("測定値の分布 ｱｲ ¥ [mm]");
  EXPECT_EQ(same.text, Sjis("測定値の分布 ｱｲ ¥ [mm]"));
  EXPECT_TRUE(same.replaced.empty());

  // The literal is split because b is a hex digit and would be read into the escape before it.
  const auto marked = platform::Utf8ToSjis(
      "a\xF0\x9F\x98\x80"
      "b한c\xFF");
  EXPECT_EQ(marked.text, "a" + kGeta + "b" + kGeta + "c" + kGeta);
  ASSERT_EQ(marked.replaced.size(), 3u);
  EXPECT_EQ(marked.replaced[0].at, 1u);
  EXPECT_EQ(marked.replaced[0].codePoint, U'\U0001F600');
  // The offset counts bytes of the Shift-JIS result: a at 0, a mark at 1 and 2, b at 3, the next
  // mark at 4. In the UTF-8 input the character stands at 6.
  EXPECT_EQ(marked.replaced[1].at, 4u);
  EXPECT_EQ(marked.replaced[1].codePoint, U'한');
  EXPECT_EQ(marked.replaced[2].codePoint, U'\uFFFD');  // not UTF-8 at all
  EXPECT_EQ(platform::CodePointName(U'\U0001F600'), "U+1F600");
  EXPECT_EQ(platform::CodePointName(U'A'), "U+0041");
}

TEST(EncodingTest, SjisToUtf8FindsTheFirstBadByte) {
  EXPECT_EQ(platform::SjisToUtf8(Sjis("体重,ｱ,1.5")).value_or("?"), "体重,ｱ,1.5");
  size_t bad = 99;
  EXPECT_FALSE(
      platform::SjisToUtf8("ab\x80"
                           "c",
                           &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(platform::SjisToUtf8("ab\x88", &bad)) << "a lead byte at the end";
  EXPECT_EQ(bad, 2u);
}

// The compiled-in table against this machine's iconv, both ways, for every
// character of the Basic Multilingual Plane and every two-byte code.
TEST(EncodingTest, TheTableIsIconvsCodePage932) {
  iconv_t toSjis = iconv_open("CP932", "UTF-8");
  iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
  ASSERT_NE(toSjis, reinterpret_cast<iconv_t>(-1));
  // Converts a whole short string and succeeds only if iconv takes all of it. On failure out may
  // hold a partial result, so callers look at the returned value first.
  const auto convert = [](iconv_t cd, const std::string& in, std::string& out) {
    char buffer[16];
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size(), ol = sizeof buffer;
    char* op = buffer;
    // The call with null buffers puts the descriptor back to its starting state, so an earlier
    // failure cannot affect this input.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    out.assign(buffer, static_cast<size_t>(op - buffer));
    return ok;
  };
  int differ = 0;
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8, want;
    platform::AppendUtf8(cp, utf8);
    const auto got = platform::Utf8ToSjis(utf8);
    if (!convert(toSjis, utf8, want)) want = kGeta;
    // The count rises only on a mismatch, and just the first four are reported one by one; the
    // check at the end sees the full number.
    if (got.text != want && ++differ < 5) ADD_FAILURE() << platform::CodePointName(cp);
  }
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    // Here -1 stands for the lead byte alone.
    for (int trail = -1; trail <= 0xFF; ++trail) {
      std::string sjis(1, static_cast<char>(lead));
      if (trail >= 0) sjis.push_back(static_cast<char>(trail));
      std::string want;
      const bool ok = convert(toUtf8, sjis, want) && platform::IsUtf8(want);
      const auto got = platform::SjisToUtf8(sjis);
      // iconv may read a lone single byte before a trail byte as two characters.
      if (got && ok && *got != want && ++differ < 5) ADD_FAILURE() << lead << " " << trail;
      // Whether a code converts at all is compared only for single bytes; pairs are compared by
      // their text, when both sides convert.
      if (ok != got.has_value() && trail < 0 && ++differ < 5) ADD_FAILURE() << lead;
    }
  }
  EXPECT_EQ(differ, 0);
  iconv_close(toSjis);
  iconv_close(toUtf8);
}

}  // namespace
