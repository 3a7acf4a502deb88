#include "platform/display/terminal/query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace platform {
namespace {

// The numbers of "a;b;c", empty fields as 0; false for any other byte.
bool Numbers(std::string_view text, std::vector<int>& out) {
  out.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() > 100000) return false;
      out.back() = out.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// True for the device attributes, which end an answer.
bool ControlSequence(std::string_view params, char final, TerminalAnswers& a) {
  std::vector<int> n;
  if (final == 'c' && !params.empty() && params[0] == '?') {
    if (!Numbers(params.substr(1), n)) return false;
    a.attributes = true;
    for (size_t i = 1; i < n.size(); ++i)  // the first is the terminal's class
      if (n[i] == 4) a.sixel = true;
    return true;
  } else if (final == 'S' && params.substr(0, 1) == "?") {
    // Graphics item 2 (the sixel geometry), status 0 (success), width, height.
    if (Numbers(params.substr(1), n) && n.size() == 4 && n[0] == 2 && n[1] == 0) {
      a.sixelWidth = n[2];
      a.sixelHeight = n[3];
    }
  } else if (final == 't' && Numbers(params, n) && n.size() == 3 && n[0] == 4) {
    a.heightPx = n[1];
    a.widthPx = n[2];
  }
  return false;
}

void ApplicationString(std::string_view body, TerminalAnswers& a) {
  // G, the keys, ';', the message: "Gi=31;OK".
  if (body.substr(0, 1) != "G") return;
  size_t semi = body.find(';');
  if (semi == std::string_view::npos) return;
  std::string_view keys = body.substr(1, semi - 1);
  if (keys.find("i=31") != std::string_view::npos && body.substr(semi + 1) == "OK") a.kitty = true;
}

// The answers among `bytes` up to the device attributes, which end them;
// `end` is where these end, or the size of `bytes` when they have not come.
TerminalAnswers ReadAnswers(std::string_view bytes, size_t& end) {
  TerminalAnswers a;
  end = bytes.size();
  size_t i = 0;
  while ((i = bytes.find('\x1b', i)) != std::string_view::npos) {
    if (i + 1 >= bytes.size()) break;
    if (bytes[i + 1] == '[') {
      size_t j = i + 2;
      while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
      if (j >= bytes.size()) break;
      const bool last = ControlSequence(bytes.substr(i + 2, j - i - 2), bytes[j], a);
      i = j + 1;
      if (last) {
        end = i;
        break;
      }
    } else if (bytes[i + 1] == '_') {
      size_t stop = bytes.find("\x1b\\", i + 2);
      if (stop == std::string_view::npos) break;
      ApplicationString(bytes.substr(i + 2, stop - i - 2), a);
      i = stop + 2;
    } else {
      ++i;
    }
  }
  return a;
}

// The questions written, the answers read until the device attributes come;
// `answers` keeps what came after them.
TerminalAnswers Ask(int in, int out, std::string_view questions, int timeoutMs,
                    std::string& answers) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!questions.empty()) {
    ssize_t w = write(out, questions.data(), questions.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return {};
    questions.remove_prefix(static_cast<size_t>(w));
  }
  for (;;) {
    size_t end = 0;
    TerminalAnswers a = ReadAnswers(answers, end);
    if (a.attributes) {
      answers.erase(0, end);
      return a;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || answers.size() > 4096) return a;
    pollfd fd = {in, POLLIN, 0};
    int r = poll(&fd, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return a;
    char buffer[256];
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return a;
    answers.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

TerminalAnswers ReadTerminalAnswers(std::string_view bytes) {
  size_t end = 0;
  return ReadAnswers(bytes, end);
}

TerminalAnswers AskTerminal(int in, int out, int timeoutMs) {
  std::string answers;
  TerminalAnswers a = Ask(in, out, kTerminalQuestions, timeoutMs, answers);
  if (a.sixel && !a.kitty) {
    TerminalAnswers sixel = Ask(in, out, kSixelQuestions, timeoutMs, answers);
    a.sixelWidth = sixel.sixelWidth;
    a.sixelHeight = sixel.sixelHeight;
  }
  return a;
}

}  // namespace platform
