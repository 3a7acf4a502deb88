/*
 * Console output gathers in one pending buffer that a flush writes to descriptor 1, while the
 * screen sink, if set, gets the bytes at once.
 */
#include "platform/console.h"

#include <unistd.h>

#include <string>

namespace platform {
namespace {

struct ConsoleState {
  std::string pending;
  ConsoleScreenSink screen = nullptr;
};
ConsoleState console;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void ToScreen(std::string_view bytes) {
  if (!console.screen) return;
  for (char c : bytes) console.screen(static_cast<unsigned char>(c));
}

}  // namespace

void ConsoleWrite(std::string_view bytes) {
  console.pending.append(bytes);
  ToScreen(bytes);
  if (console.pending.size() >= 4096) ConsoleFlush();
}

// No size check here: these bytes wait for ConsoleFlush, ErrWrite or a ConsoleWrite that finds
// 4096 pending.
void ConsoleControl(char c) {
  console.pending.push_back(c);
  ToScreen(std::string_view(&c, 1));
}

void ConsoleFlush() {
  WriteAll(1, console.pending.data(), console.pending.size());
  console.pending.clear();
}

void ErrWrite(std::string_view bytes) {
  // Earlier output goes first, keeping the order where both descriptors share a terminal.
  ConsoleFlush();
  WriteAll(2, bytes.data(), bytes.size());
}

void SetConsoleScreenSink(ConsoleScreenSink sink) { console.screen = sink; }

}  // namespace platform
