#include "platform/console/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr size_t kFlushSize = 4096;

struct ConsoleState {
  std::string pending;  // encoded bytes for the standard output
  ConsoleScreenSink screen = nullptr;
  bool started = false;
  bool atLineStart = true;
  TextEncoder out;
  TextEncoder err;
};
ConsoleState console;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void ToScreen(std::string_view bytes) {
  if (!console.screen) return;
  for (char c : bytes) console.screen(static_cast<unsigned char>(c));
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
  WriteAll(1, console.pending.data(), console.pending.size());
  console.pending.clear();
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
}

void SetConsoleModes(TextMode out, TextMode err) {
  Start();
  ConsoleFlush();
  console.out = TextEncoder{out};
  console.err = TextEncoder{err};
}

}  // namespace platform
