/*
 * Text for the standard output is encoded into one pending buffer, which leaves through
 * WriteHandle when it reaches 4096 bytes, before standard error text, or on an explicit flush.
 * ConsoleWrite and ErrWrite call Start first, which sets the encoders' modes and adds the exit
 * hook once. A screen sink gets the same text unencoded, and while keeping is on a copy is stored
 * so that the terminal can be drawn again.
 */
#include "platform/console/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/handles.h"
#include "platform/console/settings.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr size_t kFlushSize = 4096;
// Far more than a run writes on the alternate screen.
constexpr size_t kKeptLimit = size_t{4} << 20;

struct ConsoleState {
  std::string pending;                 // encoded bytes for the standard output
  ConsoleScreenSink screen = nullptr;  // at most one of the two is set
  ConsoleScreenTextSink screenText = nullptr;
  bool started = false;
  bool atLineStart = true;
  bool outputLost = false;
  TextEncoder out;
  TextEncoder err;
  // The alternate screen's text, for drawing it again, and whether the
  // terminal's image shows it instead.
  bool keeping = false;
  bool held = false;
  std::string kept;
};
ConsoleState console;
// Once per process: the hook outlives ResetConsole in tests.
bool endHookAdded = false;

void LoseOutput(int error) {
  console.outputLost = true;
  std::string text = ProgramName();
  text += ": cannot write the standard output: ";
  text += std::strerror(error);
  text += "\n";
  // Written to the handle directly, since ErrWrite would call ConsoleFlush from inside the flush
  // that failed.
  WriteHandle(2, text.data(), text.size());
}

void ToScreen(std::string_view bytes) {
  if (console.screenText) {
    console.screenText(bytes);
  } else if (console.screen) {
    for (char c : bytes) console.screen(static_cast<unsigned char>(c));
  }
}

void EndConsole() {
  FinishText(console.out, console.pending);
  ConsoleFlush();
  std::string rest;
  FinishText(console.err, rest);
  WriteHandle(2, rest.data(), rest.size());
}

void Start() {
  if (console.started) return;
  // Set before the rest because WarnSetting reaches ErrWrite, which calls Start again; the flag
  // ends that recursion.
  console.started = true;
  console.out.mode = DetectTextMode(1);
  console.err.mode = DetectTextMode(2);
  if (!endHookAdded) {
    endHookAdded = true;
    AddExitHook(EndConsole);
  }
  SetOutputHooks({ConsoleFlush, ConsoleOutputLost});
  const char* encoding = std::getenv("ZENTAVIO_ENCODING");
  if (encoding && !EncodingSettingKnown(encoding))
    WarnSetting("ZENTAVIO_ENCODING", encoding, "is not auto, utf8 or sjis", "auto");
}

// Where the standard output's text goes: the terminal, or while the image
// shows it only the kept text.
std::string& TextOut() {
  return console.held ? console.kept : console.pending;
}

// The text that went out since `from` in TextOut(), kept as well.
void Keep(size_t from) {
  // The limit is tested before appending, so the last piece may carry the kept text past it. Held
  // text needs no copy, as TextOut already put it in kept. With 10 bytes pending and 5 more
  // encoded, from is 10 and just those 5 are copied.
  if (console.keeping && !console.held && console.kept.size() < kKeptLimit)
    console.kept.append(console.pending, from);
}

}  // namespace

void ConsoleWrite(std::string_view bytes) {
  Start();
  const size_t from = console.pending.size();
  EncodeText(console.out, bytes, TextOut());
  Keep(from);
  ToScreen(bytes);
  // An empty write leaves the flag as the previous text set it.
  if (!bytes.empty()) console.atLineStart = bytes.back() == '\n';
  if (console.pending.size() >= kFlushSize) ConsoleFlush();
}

void ConsoleControl(char c) {
  Start();
  const size_t from = console.pending.size();
  FinishText(console.out, TextOut());
  TextOut().push_back(c);
  Keep(from);
  ToScreen(std::string_view(&c, 1));
}

void ConsoleTerminalBytes(std::string_view bytes, bool keep) {
  Start();
  FinishText(console.out, TextOut());
  const size_t from = console.pending.size();
  // Goes to pending even while text is held, so image bytes still reach the terminal.
  console.pending.append(bytes);
  if (keep) Keep(from);
}

void KeepScreenText(bool keep) {
  console.keeping = keep;
  console.held = false;
  console.kept.clear();
}

void HoldScreenText(bool hold) {
  // Without keeping, a hold has no effect and text still goes to pending.
  console.held = hold && console.keeping;
}

void ResendScreenText() {
  if (console.held) return;
  // Appended without Keep, so a second resend does not double the kept text.
  console.pending += console.kept;
}

bool ConsoleAtLineStart() {
  return console.atLineStart;
}

void ConsoleFlush() {
  if (!console.outputLost && !WriteHandle(1, console.pending.data(), console.pending.size()))
    LoseOutput(errno);
  // Cleared after a failure too, so that lost output does not pile up.
  console.pending.clear();
}

void ConsoleOutputClosed() {
  if (!console.outputLost) LoseOutput(EBADF);
}

bool ConsoleOutputLost() {
  return console.outputLost;
}

void ErrWrite(std::string_view bytes) {
  Start();
  // Flushed first so that earlier standard output text leaves before this message.
  ConsoleFlush();
  std::string text;
  EncodeText(console.err, bytes, text);
  WriteHandle(2, text.data(), text.size());
}

void Warn(std::string_view text) {
  std::string line = ProgramName();
  line += ": warning: ";
  line += text;
  line += "\n";
  ErrWrite(line);
}

void SetConsoleScreenSink(ConsoleScreenSink sink) {
  console.screen = sink;
  console.screenText = nullptr;
}

void SetConsoleScreenTextSink(ConsoleScreenTextSink sink) {
  console.screenText = sink;
  console.screen = nullptr;
}

void ResetConsole() {
  ConsoleFlush();
  console = ConsoleState{};
}

void SetConsoleModes(TextMode out, TextMode err) {
  Start();
  ConsoleFlush();
  console.out = TextEncoder{out};
  console.err = TextEncoder{err};
}

}  // namespace platform
