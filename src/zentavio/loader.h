// The data-file loader: two title lines, ten parameters and the values.
#pragma once

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/chars.h"
#include "zentavio/dataset.h"
#include "zentavio/filetext.h"

namespace zentavio {

constexpr int kTokenSize = 56;  // 55 characters of a number and a NUL
constexpr int kMaxNumberLength = kTokenSize - 1;
constexpr int kShownNameLength = 67;  // of the file name, where it is shown

struct LoaderState {
  std::FILE* file = nullptr;
  bool ownsFile = false;                 // opened by LoadDataFile, closed by it
  FileText text;                         // the file's bytes, decoded where need be
  bool utf8Titles = false;               // title lines are converted from UTF-8
  std::string shownName;                 // the file's name in warnings
  int titleLine = 0;                     // title lines read so far
  int pushedBack = -1;                   // the byte that ended a number, read again next
  bool endOfData = false;                // the number scanner has met the end
  std::array<char, kTokenSize> token{};  // the text of the last number
  int count = 0;                         // values stored so far
  // The stdio buffer of a file LoadDataFile opened, given before the first
  // read: stdio need not ask the system for a size, and reads are fewer.
  std::unique_ptr<char[]> buffer;
};
extern LoaderState loader;

// Reads the file of that name (the whole name, as typed) into `data`.
// False when the graphs must not be drawn: the file does not open, or it
// ends or holds a bad number before the ten parameters are read.
bool LoadDataFile(std::string_view fileName, DataSet& data);

// The next number of the stream; `ended` at the end of the data or after a
// bad number (which has been reported).
void ReadNumber(xreal::Real& value, bool& ended);

// One title line, its leading apostrophes, quotes and blanks removed; from
// a UTF-8 file converted to Shift-JIS first.
void ReadTitleLine(platform::CharsOut title);

// Back to the initial state; an open file is closed.
void ResetLoader();
// For tests: the loader reads this stream (not closed by the loader), in
// blocks like a file it opens.
void ReadFrom(std::FILE* stream);

// The name as shown in Shift-JIS text: converted from the locale's
// character set, cut at 67 bytes.
std::string ShownFileName(std::string_view fileName);

// YY/MM/DD hh:mm of a last-write time, in local time.
std::string FileStamp(std::time_t time);

// Joins `text` to `title`, cut at 66 bytes, never inside a double-byte
// character.
void AppendToTitle(platform::CharsOut title, std::string_view text);

}  // namespace zentavio
