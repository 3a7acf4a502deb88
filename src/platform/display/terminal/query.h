// What the terminal can show, asked of the terminal itself: the kitty
// graphics query, the text area's size in pixels (CSI 14 t) and last the
// primary device attributes (CSI c), which every terminal answers and whose
// answer names sixel graphics as 4. Only a terminal that names sixel is then
// asked for its largest sixel image (XTSMGRAPHICS, CSI ? 2 ; 1 S), which
// others, kitty among them, do not know. The wait for the answers is
// bounded: a terminal that never answers costs that much and no more.
#pragma once

#include <string_view>

namespace platform {

struct TerminalAnswers {
  bool attributes = false;              // the device attributes came: every answer is in
  bool sixel = false;                   // ... and they hold 4
  bool kitty = false;                   // the kitty query was answered OK
  int widthPx = 0, heightPx = 0;        // the text area, 0 when not told
  int sixelWidth = 0, sixelHeight = 0;  // the largest sixel image, 0 when not told
};

// The questions, in the order the answers come back.
inline constexpr char kTerminalQuestions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[14t"
    "\x1b[c";
// Then, of a sixel terminal.
inline constexpr char kSixelQuestions[] =
    "\x1b[?2;1S"
    "\x1b[c";

// Reads the answers among `bytes` up to the device attributes, which end
// them (other bytes are passed over).
TerminalAnswers ReadTerminalAnswers(std::string_view bytes);

// Writes the questions to `out` and reads the answers from `in` (a terminal
// in raw mode) until the device attributes come or `timeoutMs` has passed;
// the same for the sixel questions where the attributes name sixel.
TerminalAnswers AskTerminal(int in, int out, int timeoutMs);

}  // namespace platform
