#include "zentavio/filetext.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/console/settings.h"
#include "zentavio/texts.h"

namespace zentavio {
namespace {

constexpr char kVariable[] = "ZENTAVIO_FILE_ENCODING";

// A byte of the file itself, or -1.
int RawByte(FileText& text) {
  if (text.ended || text.file == nullptr) return -1;
  const int c = std::getc(text.file);
  if (c == EOF) {
    text.ended = true;  // a read error ends the data like the end of the file
    return -1;
  }
  return c;
}

// Decodes units until some bytes are pending or the file has ended.
void DecodeMore(FileText& text) {
  while (text.pending.empty() && !text.ended) {
    const int first = RawByte(text);
    if (first < 0) break;
    const int second = RawByte(text);
    if (second < 0) {
      text.decoder.broken = true;  // half a unit
      platform::AppendUtf8(0xFFFD, text.pending);
      break;
    }
    platform::DecodeUtf16(text.decoder,
                          platform::Utf16Unit(static_cast<unsigned char>(first),
                                              static_cast<unsigned char>(second), text.bigEndian),
                          text.pending);
  }
  if (text.pending.empty() && text.ended) platform::FinishUtf16(text.decoder, text.pending);
}

// Whether the next bytes come straight from the file, after a change.
void Settle(FileText& text) {
  text.direct = text.file != nullptr && text.pending.empty() && !text.utf16 && !text.ended;
}

// Where the sequence a cut line ends in part of starts, else its length.
std::size_t WithoutCutCharacter(std::string_view line) {
  for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(line[line.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return n > back ? line.size() - back : line.size();
  }
  return line.size();
}

}  // namespace

EncodingChoice EncodingSetting() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr || *value == '\0' || std::strcmp(value, "auto") == 0) {
    return EncodingChoice::kAuto;
  }
  if (std::strcmp(value, "sjis") == 0) return EncodingChoice::kSjis;
  if (std::strcmp(value, "utf8") == 0) return EncodingChoice::kUtf8;
  platform::WarnSetting(kVariable, value, "is not auto, sjis or utf8", "auto");
  return EncodingChoice::kAuto;
}

TitleEncoding StartFileText(FileText& text, std::FILE* file, EncodingChoice choice) {
  text = FileText{};
  text.file = file;
  if (choice == EncodingChoice::kSjis) {
    Settle(text);
    return TitleEncoding::kSjis;
  }

  // Enough of the start for any mark; what is not a mark is given out.
  for (int i = 0; i < 2; ++i) {
    const int c = RawByte(text);
    if (c >= 0) text.pending.push_back(static_cast<char>(c));
  }
  if (text.pending == "\xEF\xBB") {
    const int c = RawByte(text);
    if (c >= 0) text.pending.push_back(static_cast<char>(c));
  }
  const auto mark = platform::FindByteOrderMark(text.pending);
  const bool utf16 = mark && mark->encoding != platform::FileEncoding::kUtf8;
  if (mark && (choice == EncodingChoice::kAuto || !utf16)) {
    text.pending.erase(0, mark->length);
    if (utf16) {
      text.utf16 = true;
      text.bigEndian = mark->encoding == platform::FileEncoding::kUtf16Be;
    }
    Settle(text);
    return TitleEncoding::kUtf8;
  }
  Settle(text);
  return choice == EncodingChoice::kUtf8 ? TitleEncoding::kUtf8 : TitleEncoding::kUndecided;
}

void ReadInBlocks(FileText& text, std::size_t size) {
  // Not cleared: only what a read fills is used. (No make_unique_for_overwrite
  // in emscripten 3.1.6's library.)
  text.block.reset(new unsigned char[size]);
  text.blockSize = size;
}

namespace {

// The next byte straight from the file: a block's first, or one alone.
int DirectByte(FileText& text) {
  if (text.block) {
    const std::size_t n = std::fread(text.block.get(), 1, text.blockSize, text.file);
    if (n > 0) {
      text.at = text.block.get() + 1;
      text.end = text.block.get() + n;
      return text.block[0];
    }
  } else {
    const int c = getc_unlocked(text.file);  // this thread's alone
    if (c != EOF) return c;
  }
  text.ended = true;  // a read error ends the data like the end of the file
  text.direct = false;
  return -1;
}

}  // namespace

int NextOtherByte(FileText& text) {
  if (text.direct) return DirectByte(text);
  if (text.pendingAt >= text.pending.size() && text.utf16) {
    text.pending.clear();
    text.pendingAt = 0;
    DecodeMore(text);
  }
  if (text.pendingAt < text.pending.size()) {
    const unsigned char c = static_cast<unsigned char>(text.pending[text.pendingAt++]);
    if (text.pendingAt == text.pending.size()) {
      text.pending.clear();
      text.pendingAt = 0;
      Settle(text);
    }
    return c;
  }
  return RawByte(text);
}

bool TitlesLookUtf8(std::string_view line1, std::string_view line2, bool cut1, bool cut2) {
  bool multi1 = false, multi2 = false;
  if (cut1) line1 = line1.substr(0, WithoutCutCharacter(line1));
  if (cut2) line2 = line2.substr(0, WithoutCutCharacter(line2));
  return platform::IsUtf8(line1, &multi1) && platform::IsUtf8(line2, &multi2) && (multi1 || multi2);
}

void WarnReplaced(const platform::SjisText& title, std::size_t kept, std::string_view shownName,
                  int lineNumber) {
  std::size_t count = 0;
  char32_t first = 0;
  for (const auto& r : title.replaced) {
    if (r.at >= kept) break;
    if (count++ == 0) first = r.codePoint;
  }
  if (count == 0) return;
  std::string text;
  if (!shownName.empty()) text += std::string(shownName) + ": ";
  text += "line " + std::to_string(lineNumber) + ": " + platform::CodePointName(first);
  if (count > 1) text += " and " + std::to_string(count - 1) + " more";
  text += count > 1 ? " have" : " has";
  text += std::string(" no Shift-JIS form, shown as ") + kGeta;
  platform::Warn(text);
}

}  // namespace zentavio
