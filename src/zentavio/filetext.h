// The bytes of a data file as the loader reads them: Shift-JIS as it
// stands, or UTF-8 and UTF-16 files, whose titles become Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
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
  // Of a file that is the reader's alone, read in blocks: the bytes of the
  // last block not yet given, from `at` to `end`.
  std::unique_ptr<unsigned char[]> block;
  std::size_t blockSize = 0;
  const unsigned char* at = nullptr;
  const unsigned char* end = nullptr;
};

// Starts on `file`. With auto, a byte-order mark is taken away, and UTF-16
// is given out as UTF-8; with utf8, a UTF-8 mark is taken away; with sjis
// every byte is given out as it stands.
TitleEncoding StartFileText(FileText& text, std::FILE* file, EncodingChoice choice);

// After StartFileText: the file is read ahead in blocks of `size` bytes,
// where nothing else reads it. Otherwise a byte at a time, leaving the rest
// in the stream.
void ReadInBlocks(FileText& text, std::size_t size);

// The next byte after the block's, or -1 at the end.
int NextOtherByte(FileText& text);

// The next byte, or -1 at the end. Most bytes come from the block: one
// comparison instead of a call.
inline int NextFileByte(FileText& text) {
  if (text.at != text.end) [[likely]]
    return *text.at++;
  return NextOtherByte(text);
}

// The bytes of the block not yet given (none while pending or decoded bytes
// come first), for a scan of several at once; Skip gives `n` of them.
inline std::size_t BytesAhead(const FileText& text) {
  return static_cast<std::size_t>(text.end - text.at);
}
inline void Skip(FileText& text, std::size_t n) {
  text.at += n;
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
