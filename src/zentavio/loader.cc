#include "zentavio/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "graphxy/linearaxes.h"
#include "platform/console/console.h"
#include "platform/files/replacefile.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/text/consoletext.h"
#include "probpaper/waitmessage.h"
#include "realconv/consolenum.h"
#include "stderr/stderr.h"
#include "zentavio/texts.h"

namespace zentavio {

LoaderState loader;

namespace {

constexpr int kTitleLength = kTitleSize - 1;
// Of a title line, this many bytes are kept: in UTF-8 they make more than
// the title's bytes of Shift-JIS (a character takes at most three times
// its Shift-JIS bytes), one beyond it telling whether a character was cut.
constexpr std::size_t kRawTitleLength = 3 * (kTitleLength + 1) + 3;
constexpr int kEndOfFile = -1;
constexpr int kEndOfText = 0x1A;

constexpr char kNoStamp[] = "--/--/-- --:--";

// Inlined whole: a call for each byte of the file cost more than the rest.
[[gnu::always_inline]] inline int NextByte() {
  if (loader.pushedBack >= 0) [[unlikely]] {
    int c = loader.pushedBack;
    loader.pushedBack = -1;
    return c;
  }
  const int c = NextFileByte(loader.text);
  return c < 0 ? kEndOfFile : c;
}

bool IsNumberChar(int c) {
  return static_cast<unsigned>(c - '0') <= 9 || c == '.';
}

// The length of `text` cut at `limit` bytes, less a lead byte whose trail
// byte is cut off (or missing).
size_t CutLength(std::string_view text, size_t limit) {
  size_t n = text.size() < limit ? text.size() : limit;
  size_t i = 0;
  while (i < n) {
    if (platform::IsSjisLead(static_cast<unsigned char>(text[i]))) {
      if (i + 1 >= n) return i;
      i += 2;
    } else {
      ++i;
    }
  }
  return n;
}

// Eight bytes of the file, the first in the low byte.
std::uint64_t EightBytes(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Which of eight bytes are digits or points: the top bit of each such byte.
// Bytes of 80h up are neither.
std::uint64_t NumberCharMask(std::uint64_t v) {
  constexpr std::uint64_t kTop = 0x8080808080808080ull;
  constexpr std::uint64_t kLow = ~kTop;
  const std::uint64_t low = v & kLow;  // no sum below carries into the next byte
  const std::uint64_t fromZero = low + 0x5050505050505050ull;   // '0' and up
  const std::uint64_t fromColon = low + 0x4646464646464646ull;  // ':' and up
  const std::uint64_t notPoint = (low ^ 0x2E2E2E2E2E2E2E2Eull) + kLow;
  return ((fromZero & ~fromColon) | ~notPoint) & ~v & kTop;
}

// Which of eight bytes equal `b` (below 80h): the top bit of each.
std::uint64_t ByteMask(std::uint64_t v, unsigned char b) {
  constexpr std::uint64_t kTop = 0x8080808080808080ull;
  const std::uint64_t other = ((v & ~kTop) ^ (0x0101010101010101ull * b)) + ~kTop;
  return ~other & ~v & kTop;
}

// Separators up to the next byte a number, a comment or the end of the text
// starts with, eight at a time, for the same reason.
void SkipSeparators() {
  while (BytesAhead(loader.text) >= 8) {
    const std::uint64_t v = EightBytes(loader.text.at);
    const std::uint64_t wanted =
        NumberCharMask(v) | ByteMask(v, '\'') | ByteMask(v, '"') | ByteMask(v, kEndOfText);
    if (wanted != 0) {
      Skip(loader.text, static_cast<std::size_t>(std::countr_zero(wanted)) / 8);
      return;
    }
    Skip(loader.text, 8);
  }
}

// The digits and points that follow in the file, eight at a time while the
// token has room, copied into it: where a number ends is found without a
// branch a byte, which the numbers' varying lengths would mispredict. The
// byte loop takes the rest.
std::size_t TakeNumberChars(char* token, std::size_t length) {
  while (length + 8 <= static_cast<std::size_t>(kMaxNumberLength) && BytesAhead(loader.text) >= 8) {
    const unsigned char* p = loader.text.at;
    const std::uint64_t others = ~NumberCharMask(EightBytes(p)) & 0x8080808080808080ull;
    const std::size_t count =
        others == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(others)) / 8;
    std::memcpy(token + length, p, 8);
    Skip(loader.text, count);
    length += count;
    if (count < 8) break;
  }
  return length;
}

void StoreTitle(platform::CharsOut title, std::string_view text) {
  size_t n = CutLength(text, title.size() - 1);
  for (size_t i = 0; i < title.size(); ++i) title[i] = i < n ? text[i] : '\0';
}

// Skips a comment after its apostrophe or quote: up to and including the
// line feed, or a byte 1Ah, or the end of the file (left for the scanner).
void SkipComment() {
  for (;;) {
    int c = NextByte();
    if (c == '\n' || c == kEndOfText) return;
    if (c == kEndOfFile) return;
  }
}

// Format rule 3: digits with at most one point; a point alone is 0. The
// decimal value is cut toward zero to a double, like every store of a real.
bool ConvertNumber(const char* text, xreal::Real& value) {
  return xreal::FromDecimal(text, value);
}

void CloseFile() {
  if (loader.file && loader.ownsFile) std::fclose(loader.file);
  loader.file = nullptr;
  loader.ownsFile = false;
  loader.text = FileText{};
}

std::string TwoDigits(int n) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + n / 10 % 10);
  s[1] = static_cast<char>('0' + n % 10);
  return s;
}

constexpr std::size_t kFileBufferSize = 64 * 1024;
constexpr std::size_t kBlockSize = 16 * 1024;

// Most names are ASCII, the same bytes in every locale: the locale's
// character set need not be loaded for them.
bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// "data=", the value and two blanks in one console write: each write costs
// about as much again, on the screen console too, as its few bytes.
void EchoValue(xreal::Real value, realconv::TextRoom& room) {
  constexpr std::string_view kBefore = "data=";
  constexpr std::string_view kAfter = "  ";
  constexpr std::size_t kCopied = 16;  // the room holds this much from the text
  const std::string_view number = realconv::RealText(value, 4, 10, room);
  if (number.size() > kCopied) {
    platform::ConsoleWrite(kBefore);
    platform::ConsoleWrite(number);
    platform::ConsoleWrite(kAfter);
    return;
  }
  char line[kBefore.size() + kCopied + kAfter.size()];
  std::memcpy(line, kBefore.data(), kBefore.size());
  std::memcpy(line + kBefore.size(), number.data(), kCopied);
  std::memcpy(line + kBefore.size() + number.size(), kAfter.data(), kAfter.size());
  platform::ConsoleWrite({line, kBefore.size() + number.size() + kAfter.size()});
}

}  // namespace

void ResetLoader() {
  CloseFile();
  loader = LoaderState{};
  platform::ForgetKeptFiles();
}

void ReadFrom(std::FILE* stream) {
  ResetLoader();
  loader.file = stream;
  StartFileText(loader.text, stream, EncodingChoice::kSjis);
  ReadInBlocks(loader.text, kBlockSize);
}

std::string ShownFileName(std::string_view fileName) {
  std::string name =
      IsAscii(fileName) ? std::string(fileName) : platform::LocaleTextToSjis(fileName);
  name.resize(CutLength(name, kShownNameLength));
  return name;
}

std::string FileStamp(std::time_t time) {
  std::tm t;
  if (localtime_r(&time, &t) == nullptr) return kNoStamp;
  return TwoDigits((t.tm_year + 1900) % 100) + "/" + TwoDigits(t.tm_mon + 1) + "/" +
         TwoDigits(t.tm_mday) + " " + TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min);
}

void AppendToTitle(platform::CharsOut title, std::string_view text) {
  std::string joined(platform::TextView(title));
  joined += text;
  StoreTitle(title, joined);
}

namespace {

// A title line's bytes, its CRs and leading apostrophes, quotes and blanks
// taken away, kept up to kRawTitleLength; `cut` when there were more.
std::string ReadRawTitleLine(bool& cut) {
  std::string line;
  bool leading = true;
  cut = false;
  for (;;) {
    int c = NextByte();
    if (c == kEndOfFile || c == '\n' || c == kEndOfText) break;
    if (c == '\r') continue;
    if (leading && (c == '\'' || c == '"' || c == ' ')) continue;
    leading = false;
    if (line.size() < kRawTitleLength)
      line.push_back(static_cast<char>(c));
    else
      cut = true;
  }
  return line;
}

// A zero byte in every other place, as the ASCII characters of UTF-16 have
// them; a stray zero byte in a title (which ends its text) is not that.
bool LooksLikeUtf16(const std::string& line) {
  if (line.size() < 8) return false;
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < line.size(); ++i) zeros[i % 2] += line[i] == '\0';
  const std::size_t most = std::max(zeros[0], zeros[1]);
  return most >= 4 && most * 2 >= line.size() / 2;
}

void StoreTitleLine(platform::CharsOut title, const std::string& line) {
  ++loader.titleLine;
  if (!loader.utf8Titles) {
    StoreTitle(title, line);
    return;
  }
  const platform::SjisText sjis = platform::Utf8ToSjis(line);
  WarnReplaced(sjis, CutLength(sjis.text, title.size() - 1), loader.shownName, loader.titleLine);
  StoreTitle(title, sjis.text);
}

}  // namespace

void ReadTitleLine(platform::CharsOut title) {
  bool cut;
  StoreTitleLine(title, ReadRawTitleLine(cut));
}

void ReadNumber(xreal::Real& value, bool& ended) {
  value = 0;
  ended = true;
  if (loader.endOfData) return;
  int c;
  for (;;) {
    if (loader.pushedBack < 0) SkipSeparators();
    c = NextByte();
    if (c == kEndOfFile || c == kEndOfText) {
      platform::ConsoleWrite("eof 1 !! ");
      loader.endOfData = true;
      return;
    }
    if (c == '\'' || c == '"')
      SkipComment();
    else if (IsNumberChar(c))
      break;
  }
  auto& token = loader.token;
  size_t length = 0;
  token[length++] = static_cast<char>(c);
  for (;;) {
    length = TakeNumberChars(token.data(), length);
    c = NextByte();
    if (!IsNumberChar(c)) {  // tested first: most bytes here are digits
      if (c == kEndOfFile || c == kEndOfText) {
        platform::ConsoleWrite("eof 2 !! ");
        loader.endOfData = true;
      } else {
        loader.pushedBack = c;  // an apostrophe right after a number starts a comment
      }
      break;
    }
    if (length >= static_cast<size_t>(kMaxNumberLength)) {
      token[length] = '\0';
      probpaper::WaitMessage(kTooLong, token);
      return;
    }
    token[length++] = static_cast<char>(c);
  }
  token[length] = '\0';
  if (!ConvertNumber(token.data(), value)) {
    value = 0;
    probpaper::WaitMessage(kMalformed, token);
    return;
  }
  ended = false;
}

bool LoadDataFile(std::string_view fileName, DataSet& data) {
  ResetLoader();
  std::string name(fileName);
  std::FILE* file = std::fopen(name.c_str(), "rb");
  struct stat st;
  if (file && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(file);  // a directory is no data file
    file = nullptr;
  }
  if (!file) {
    platform::ConsoleWrite(kCannotOpen);
    platform::ConsoleWrite(ShownFileName(fileName));
    platform::ConsoleWrite("\r\n");
    return false;
  }
  // No output of the run may take the data file's place.
  platform::KeepFromReplacing(name);
  // Not cleared: only what a read fills is used. (No make_unique_for_overwrite
  // in emscripten 3.1.6's library.)
  loader.buffer.reset(new char[kFileBufferSize]);
  std::setvbuf(file, loader.buffer.get(), _IOFBF, kFileBufferSize);
  loader.file = file;
  loader.ownsFile = true;
  loader.shownName = ShownFileName(fileName);

  // Both title lines tell whether a file without a byte-order mark is UTF-8.
  const TitleEncoding encoding = StartFileText(loader.text, file, EncodingSetting());
  ReadInBlocks(loader.text, kBlockSize);
  bool cut1, cut2;
  const std::string line1 = ReadRawTitleLine(cut1);
  const std::string line2 = ReadRawTitleLine(cut2);
  // UTF-16 saved without its mark would be read a digit at a time.
  if (!loader.text.utf16 && (LooksLikeUtf16(line1) || LooksLikeUtf16(line2))) {
    platform::ErrWrite(std::string(platform::ProgramName()) + ": " + loader.shownName +
                       ": looks like UTF-16 without its byte-order mark (zero bytes between the"
                       " title's characters): save it as UTF-16 with the mark, UTF-8 or"
                       " Shift-JIS\n");
    return false;
  }
  loader.utf8Titles =
      encoding == TitleEncoding::kUtf8 ||
      (encoding == TitleEncoding::kUndecided && TitlesLookUtf8(line1, line2, cut1, cut2));

  StoreTitleLine(data.mainTitle, line1);
  AppendToTitle(data.mainTitle, "  ");
  AppendToTitle(data.mainTitle, loader.shownName);
  AppendToTitle(data.mainTitle, "  '");
  AppendToTitle(data.mainTitle, FileStamp(st.st_mtime));
  platform::screen.dataName = std::string(fileName);
  platform::screen.dataTime = static_cast<long long>(st.st_mtime);
  StoreTitleLine(data.xTitle, line2);

  loader.endOfData = false;
  xreal::Real* parameters[] = {&data.hmin,  &data.hmax, &data.hdiv, &data.hgdiv, &data.hn_max,
                               &data.hndiv, &data.min,  &data.max,  &data.div,   &data.minPercent};
  std::array<std::string, std::size(parameters)> texts;  // as written, for the messages
  for (size_t i = 0; i < std::size(parameters); ++i) {
    bool ended;
    ReadNumber(*parameters[i], ended);
    if (ended) {
      CloseFile();
      return false;
    }
    texts[i] = platform::TextView(loader.token);
  }
  if (data.minPercent > 2.0) probpaper::WaitMessage(kMinPercentTooLarge, "");
  // An axis that would need more ticks than can be drawn shows its first
  // one only; the standard error tells which step did that, and no key is
  // waited for. The ranges are those the histogram and the paper give their
  // axes.
  const struct {
    bool dense;
    const char* name;
    const std::string& text;
  } steps[] = {
      {graphxy::axes::XAxisTooDense(data.hmin, data.hmax, data.hdiv), "hdiv", texts[2]},
      {graphxy::axes::YAxisTooDense(0, data.hn_max * 1.001, data.hndiv), "hndiv", texts[5]},
      {graphxy::axes::XAxisTooDense(data.min, data.max, data.div), "div", texts[8]},
  };
  for (const auto& step : steps) {
    if (step.dense) {
      errstream::WriteErrLine(std::string(kTicksTooDense) + step.name + "=" + step.text);
    }
  }

  // The tighter of the histogram's and the paper's bounds: two comparisons a
  // value instead of four, the same answer for the finite numbers a file holds.
  const xreal::Real lowest = data.min < data.hmin ? data.hmin : data.min;
  const xreal::Real highest = data.max > data.hmax ? data.hmax : data.max;
  realconv::TextRoom room;
  int n = 0;
  for (;;) {
    xreal::Real value;
    bool ended;
    ReadNumber(value, ended);
    if (ended) break;
    EchoValue(value, room);
    if (n >= kMaxValues) {
      // No room: the values so far are drawn.
      probpaper::WaitMessage(kTooMany, loader.token);
      break;
    }
    data.values[n] = value;
    loader.count = ++n;
    if (value < lowest || value > highest) {
      // Rejected: the graphs show the values before it.
      data.lastIndex = static_cast<std::int16_t>(n - 2);
      probpaper::WaitMessage(kOutOfRange, loader.token);
      CloseFile();
      return true;
    }
  }
  CloseFile();
  data.lastIndex = static_cast<std::int16_t>(n - 1);
  if (data.lastIndex < 2) probpaper::WaitMessage(kTooFew, "");
  return true;
}

}  // namespace zentavio
