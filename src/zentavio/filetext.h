// The bytes of a data file as the loader reads them: Shift-JIS as it
// stands, or UTF-8 and UTF-16 files, whose titles become Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/encoding.h"

namespace zentavio {

// ZENTAVIO_FILE_ENCODING: auto (also unset or empty), sjis, utf8.
enum class EncodingChoice { kAuto, kSjis, kUtf8 };
// An unknown value gets one warning line and counts as auto.
EncodingChoice EncodingSetting();

// What the start of the file says about its titles.
enum class TitleEncoding { kSjis, kUtf8, kUndecided };

struct FileText {
  std::FILE* file = nullptr;
  bool utf16 = false;  // the file's bytes are UTF-16, given out as UTF-8
  bool bigEndian = false;
  platform::Utf16Decoder decoder;
  std::string pending;  // bytes given out before the file's next ones
  std::size_t pendingAt = 0;
  bool ended = false;   // the file gave its last byte (or a read failed)
  bool direct = false;  // nothing pending or decoded: bytes come from the file
};

// Starts on `file`. With auto, a byte-order mark is taken away, and UTF-16
// is given out as UTF-8; with utf8, a UTF-8 mark is taken away; with sjis
// every byte is given out as it stands.
TitleEncoding StartFileText(FileText& text, std::FILE* file, EncodingChoice choice);

// The next byte of what is pending or decoded, or -1 at the end.
int NextOtherByte(FileText& text);

// The next byte, or -1 at the end. Most bytes come straight from the file,
// unlocked (it is this thread's alone): a few instructions instead of calls.
inline int NextFileByte(FileText& text) {
  if (!text.direct) return NextOtherByte(text);
  const int c = getc_unlocked(text.file);
  if (c != EOF) return c;
  text.ended = true;  // a read error ends the data like the end of the file
  text.direct = false;
  return -1;
}

// Do the raw title lines of an undecided file make it UTF-8: all of them
// UTF-8, and at least one character beyond ASCII. A line cut at its end
// may end in part of a character.
bool TitlesLookUtf8(std::string_view line1, std::string_view line2, bool cut1, bool cut2);

// Tells in one warning line, naming the file and the line, of the
// characters of a title that had no Shift-JIS form and stand as geta marks
// within its first `kept` bytes.
void WarnReplaced(const platform::SjisText& title, std::size_t kept, std::string_view shownName,
                  int lineNumber);

}  // namespace zentavio
