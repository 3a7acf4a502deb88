// The keys a terminal sends as byte sequences (arrows, function keys, ...),
// as the PC keyboard gives them, and the terminal's answers among them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The keys of bytes a terminal sent. An arrow, function or editing key
// (ESC [ A, ESC O P, ESC [ 5 ~ ...) becomes 0 and its PC scan code; other
// bytes are keys of their own (DEL as backspace 08h). `complete` says that
// no more bytes follow: an escape sequence cut off at the end is then an
// Esc key and the bytes after it. Without it, a cut-off sequence at the end
// stays in `bytes` for more to come; the decoded bytes are removed.
// The terminal's answers to the program's own questions (device attributes,
// size in pixels, the largest sixel image, the kitty graphics answer) are no
// keys: they are dropped whenever they come, whole or cut off.
void DecodeTerminalKeys(std::string& bytes, bool complete, std::vector<unsigned char>& keys);
// Do the bytes DecodeTerminalKeys left start such an answer? Its rest may
// take longer to come than a key's.
bool TerminalAnswerUnderway(std::string_view bytes);

}  // namespace platform
