#include "platform/console/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/settings.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr size_t kFlushSize = 4096;

struct ConsoleState {
  std::string pending;                 // encoded bytes for the standard output
  ConsoleScreenSink screen = nullptr;  // at most one of the two is set
  ConsoleScreenTextSink screenText = nullptr;
  bool started = false;
  bool atLineStart = true;
  bool outputLost = false;
  TextEncoder out;
  TextEncoder err;
};
ConsoleState console;

// False with errno set when the handle takes no more.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {  // a handle left non-blocking by another program
      pollfd ready = {fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void LoseOutput(int error) {
  console.outputLost = true;
  std::string text = ProgramName();
  text += ": cannot write the standard output: ";
  text += std::strerror(error);
  text += "\n";
  WriteAll(2, text.data(), text.size());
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
  WriteAll(2, rest.data(), rest.size());
}

void Start() {
  if (console.started) return;
  console.started = true;
  console.out.mode = DetectTextMode(1);
  console.err.mode = DetectTextMode(2);
  AddExitHook(EndConsole);
  SetOutputHooks({ConsoleFlush, ConsoleOutputLost});
  const char* encoding = std::getenv("ZENTAVIO_ENCODING");
  if (encoding && !EncodingSettingKnown(encoding))
    WarnSetting("ZENTAVIO_ENCODING", encoding, "is not auto, utf8 or sjis", "auto");
}

}  // namespace

void ConsoleWrite(std::string_view bytes) {
  Start();
  EncodeText(console.out, bytes, console.pending);
  ToScreen(bytes);
  if (!bytes.empty()) console.atLineStart = bytes.back() == '\n';
  if (console.pending.size() >= kFlushSize) ConsoleFlush();
}

void ConsoleControl(char c) {
  Start();
  FinishText(console.out, console.pending);
  console.pending.push_back(c);
  ToScreen(std::string_view(&c, 1));
}

void ConsoleTerminalBytes(std::string_view bytes) {
  Start();
  FinishText(console.out, console.pending);
  console.pending.append(bytes);
}

bool ConsoleAtLineStart() {
  return console.atLineStart;
}

void ConsoleFlush() {
  if (!console.outputLost && !WriteAll(1, console.pending.data(), console.pending.size()))
    LoseOutput(errno);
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
  ConsoleFlush();
  std::string text;
  EncodeText(console.err, bytes, text);
  WriteAll(2, text.data(), text.size());
}

void SetConsoleScreenSink(ConsoleScreenSink sink) {
  console.screen = sink;
  console.screenText = nullptr;
}

void SetConsoleScreenTextSink(ConsoleScreenTextSink sink) {
  console.screenText = sink;
  console.screen = nullptr;
}

void SetConsoleModes(TextMode out, TextMode err) {
  Start();
  ConsoleFlush();
  console.out = TextEncoder{out};
  console.err = TextEncoder{err};
}

}  // namespace platform
