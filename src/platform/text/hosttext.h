// What the host system knows of text: its locale's character set, one
// character between Shift-JIS and UTF-8, and whether a handle is a terminal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Is the character set of the user's locale UTF-8? Asked each time.
bool HostLocaleIsUtf8();

// One character (a Shift-JIS pair, or one UTF-8 sequence) in the other
// character set, appended to `out`; false when it has no form there.
bool HostSjisToUtf8(std::string_view sjis, std::string& out);
bool HostUtf8ToSjis(std::string_view utf8, std::string& out);

// Is handle `fd` (0, 1, 2) a terminal, where text is read by a person?
bool HostIsTerminal(int fd);

}  // namespace platform
