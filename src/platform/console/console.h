// The console: the standard output and the standard error of the run.
// Text is Shift-JIS bytes; redirected, it leaves byte for byte.
#pragma once

#include <string_view>

#include "platform/text/consoletext.h"

namespace platform {

// Text of the system or of the data file. On a terminal it can never act as
// a control sequence; in a UTF-8 terminal it shows as UTF-8.
void ConsoleWrite(std::string_view bytes);
inline void ConsoleWriteByte(char c) {
  ConsoleWrite(std::string_view(&c, 1));
}

// One byte of the system's own control sequences (the cursor position
// sequence), passed to the terminal as it is.
void ConsoleControl(char c);

// Bytes for the terminal itself (screen switches, images): passed as they
// are, in order with the text, and never shown on the graphics screen;
// with `keep`, sent again with the text when the alternate screen is drawn
// again.
void ConsoleTerminalBytes(std::string_view bytes, bool keep = false);

// While graphics mode is on the terminal's alternate screen, the text sent
// there is kept, so that the screen can be drawn again (after a stop, when
// the window changed its size); false forgets it.
void KeepScreenText(bool keep);
// The terminal's image shows the console's text (the screen draws it): the
// text is kept and not sent, and none stands beside the image.
void HoldScreenText(bool hold);
// The kept text sent again, on a cleared screen; nothing while it is held.
void ResendScreenText();

// Did the last text written end a line (or was there none)?
bool ConsoleAtLineStart();

// Everything written so far leaves (before every wait for a key, at every end).
void ConsoleFlush();

// A write to the standard output failed (a full disk, a closed pipe with
// SIGPIPE ignored): one line on the standard error said so, the rest of the
// console text is dropped, and a run that would end with 0 ends with
// kStatusOutputLost (platform/runtime/runtime.h).
bool ConsoleOutputLost();
// The same from the start: the standard output was closed (EBADF).
void ConsoleOutputClosed();

// The standard error, unbuffered; text as for ConsoleWrite.
void ErrWrite(std::string_view bytes);
// "NAME: warning: TEXT" on the standard error, a line of its own.
void Warn(std::string_view text);

// While graphics mode is on, the screen also shows every console byte. The
// screen takes them one at a time or a piece of text at a time; setting
// either kind of sink (or null) replaces the one before.
using ConsoleScreenSink = void (*)(unsigned char byte);
using ConsoleScreenTextSink = void (*)(std::string_view bytes);
void SetConsoleScreenSink(ConsoleScreenSink sink);
void SetConsoleScreenTextSink(ConsoleScreenTextSink sink);

// For tests and fuzzing: what was written leaves, then the console is as
// at the start (its modes found again, no screen sink, no output lost).
void ResetConsole();

// For tests: how text leaves on the standard output and the standard error,
// instead of what the handles and ZENTAVIO_ENCODING say.
void SetConsoleModes(TextMode out, TextMode err);

}  // namespace platform
