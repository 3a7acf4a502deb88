// What every conversion must give, whatever its input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zentaprep/zentaprep.h"

namespace preptarget {

// Aborts so that the fuzzer records the input as a crash.
[[noreturn]] inline void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "zentaprep fault: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// A data file: four lines and the values, CR LF, values of digits and
// points only; else nothing and a message; messages printable lines.
inline void Check(const zentaprep::Conversion& c) {
  if (c.status != 0 && c.status != 1) Fault("a status other than 0 or 1", c.messages);
  // Silence is allowed only with status 0. A success may also carry messages, and then they too
  // must end in a line feed.
  if (c.messages.empty() ? c.status != 0 : c.messages.back() != '\n')
    Fault("a refusal without its line, or a line without its end", c.messages);
  for (std::size_t i = 0; i < c.messages.size(); ++i) {
    // Unsigned, or UTF-8 bytes from 0x80 up could turn negative and pass for control characters.
    const unsigned char ch = static_cast<unsigned char>(c.messages[i]);
    if ((ch < 0x20 && ch != '\n') || ch == 0x7F) Fault("a control character told", c.messages);
    // UTF-8 writes U+0080 to U+009F as C2 followed by 80 to 9F, so the two bytes must be judged
    // together.
    if (ch == 0xC2 && i + 1 < c.messages.size() &&
        static_cast<unsigned char>(c.messages[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(c.messages[i + 1]) <= 0x9F)
      Fault("a C1 control told", c.messages);
  }
  if (c.status == 1) {
    if (!c.data.empty()) Fault("data with a refusal", c.messages);
    return;
  }
  // Steps over five line ends, leaving `at` where the counting of values starts.
  std::size_t at = 0;
  for (int line = 0; line < 5; ++line) {
    const std::size_t end = c.data.find("\r\n", at);
    if (end == std::string::npos) Fault("a data file cut short", c.data);
    at = end + 2;
  }
  if (c.data.size() < 2 || c.data.compare(c.data.size() - 2, 2, "\r\n") != 0)
    Fault("a data file without its last line end", c.data);
  int values = 0;
  for (std::size_t i = at; i < c.data.size(); ++i) {
    const char ch = c.data[i];
    const bool number = (ch >= '0' && ch <= '9') || ch == '.';
    if (!number && ch != ',' && ch != ' ' && ch != '\r' && ch != '\n')
      Fault("a value the data file cannot hold", c.data);
    // A number counts once, at its first character: "12.5,3" gives 2, at the 1 and at the 3.
    if (number &&
        (i == at || !((c.data[i - 1] >= '0' && c.data[i - 1] <= '9') || c.data[i - 1] == '.')))
      ++values;
  }
  if (values < 1 || values > 1001) Fault("no values, or more than 1001", c.data);
}

}  // namespace preptarget
