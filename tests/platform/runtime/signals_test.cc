#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace {

struct Start {
  int sig;
  bool ignored;  // SIG_IGN when the run starts, else the default
};

// What InstallSignalHandlers left, in a child with these dispositions and
// SIGUSR2 blocked beforehand: "" when every signal is as it should be.
std::string Problems(const std::vector<Start>& starts) {
  std::string problems;
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  for (const Start& s : starts) signal(s.sig, s.ignored ? SIG_IGN : SIG_DFL);
  platform::InstallSignalHandlers();
  for (const Start& s : starts) {
    struct sigaction now;
    sigaction(s.sig, nullptr, &now);
    const std::string name = std::to_string(s.sig);
    if (s.ignored && now.sa_handler != SIG_IGN) problems += name + " no longer ignored; ";
    if (!s.ignored && (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN)) {
      problems += name + " has no handler; ";
    }
    if (!s.ignored &&
        (!sigismember(&now.sa_mask, SIGTERM) || !sigismember(&now.sa_mask, SIGRTMAX))) {
      problems += name + " handler does not hold back the ending signals; ";
    }
  }
  sigset_t after;
  sigprocmask(SIG_SETMASK, nullptr, &after);
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    if (sigismember(&after, sig) != sigismember(&blocked, sig)) {
      problems += std::to_string(sig) + " blocked or unblocked by the installing; ";
    }
  }
  return problems;
}

// A signal ignored when the run starts (nohup, a background shell) stays
// ignored; every other one gets its handler; the installing leaves the
// blocked signals as they were.
TEST(SignalHandlersTest, IgnoredSignalsStayIgnoredAndTheRestAreCaught) {
  const std::vector<Start> cases[] = {
      {{SIGHUP, false},
       {SIGINT, false},
       {SIGTERM, false},
       {SIGTSTP, false},
       {SIGRTMIN, false},
       {SIGRTMAX, false},
       {SIGUSR2, false}},
      {{SIGHUP, true},
       {SIGINT, true},
       {SIGTERM, false},
       {SIGTSTP, true},
       {SIGRTMIN, true},
       {SIGRTMAX, false},
       {SIGQUIT, false},
       {SIGXFSZ, true}},
  };
  for (const auto& starts : cases) {
    EXPECT_EXIT(
        {
          const std::string problems = Problems(starts);
          if (!problems.empty()) {
            (void)!write(2, problems.data(), problems.size());
            _exit(1);
          }
          _exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

// A closed pipe is a write error that is told, not a death: SIGPIPE ends
// up ignored however the run was started.
TEST(SignalHandlersTest, BrokenPipesAreIgnoredHoweverTheRunStarts) {
  for (bool ignored : {false, true}) {
    EXPECT_EXIT(
        {
          signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
          platform::InstallSignalHandlers();
          struct sigaction now;
          sigaction(SIGPIPE, nullptr, &now);
          _exit(now.sa_handler == SIG_IGN ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
