/*
 * Checks that SDL is loaded at run time only when a run needs it, and that a run copes when it
 * cannot be loaded. The evidence is the memory map of a child process, the dynamic linker's trace
 * on the standard error of a whole program run, and a fake library put on the search path. Traced
 * gives the traced runs their common options, and the tests add the variables that switch a
 * display or sound on.
 */
#include "platform/sdl/sdl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/runtime/runtime.h"
#include "support/run.h"

namespace {

// Asks the kernel which files this process has mapped, so the answer does not rest on
// platform::SdlLoaded. Where the maps file cannot be read the loop never runs and the result is
// false.
bool SdlMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libSDL2") != std::string::npos) return true;
  return false;
}

// In a child process: once loaded, SDL stays for the rest of the run.
TEST(SdlDeathTest, LoadsOnFirstUseWithEveryFunction) {
  // The value of before has to be worked out first, as Sdl() does the loading. The results are
  // folded into the child's exit code, which is what the parent can see; loaded guards the call
  // through sdl, which may be null.
  EXPECT_EXIT(
      {
        bool before = !platform::SdlLoaded() && !SdlMapped();
        const platform::SdlFunctions* sdl = platform::Sdl();
        bool loaded = sdl && platform::SdlLoaded() && SdlMapped();
        bool same = platform::Sdl() == sdl;
        bool works = loaded && sdl->WasInit(0) == 0;
        _exit(before && loaded && same && works ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A load whose message beeps once.
const std::string kOneBeep = "T\r\nX\r\n40 90 5 1 6 1 40 90 5 3\r\n42 50 62\r\n";

// The run-time linker's report of every library a run maps, on the
// standard error.
testsupport::RunOptions Traced(const std::string& dir) {
  testsupport::RunOptions options;
  options.dir = dir;
  options.input = "H";
  options.env = {{"LD_DEBUG", "files"},
                 {"ZENTAVIO_SCREEN", dir + "/screen.png"},
                 {"ZENTAVIO_PRINTER", dir + "/out.prn"}};
  return options;
}

TEST(SdlLoadTest, HeadlessSilentRunNeverLoadsSdl) {
  const std::string dir = testsupport::TempDir();
  for (const char* name : {"bench1001.dat", "sample200.dat"}) {
    testsupport::RunResult r = testsupport::Run(
        {ZENTAVIO_BIN, std::string(ZENTAVIO_SOURCE_DIR) + "/examples/" + name}, Traced(dir));
    EXPECT_EQ(r.status, 0) << name;
    // Without this, a run that produced no trace at all would pass the check for libSDL2 below.
    EXPECT_NE(r.err.find("libc.so"), std::string::npos) << "no trace of the libraries";
    EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << name;
    EXPECT_FALSE(testsupport::ReadFile(dir + "/out.prn").empty());
    EXPECT_FALSE(testsupport::ReadFile(dir + "/screen.png").empty());
  }
}

TEST(SdlLoadTest, DisplayThatIsNotWantedDoesNotLoadSdl) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/B.DAT", kOneBeep);
  testsupport::RunOptions options = Traced(dir);
  options.env.push_back({"DISPLAY", ":0"});  // ZENTAVIO_DISPLAY stays none
  testsupport::RunResult r = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("libSDL2"), std::string::npos);
}

TEST(SdlLoadTest, AToneLoadsSdl) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/B.DAT", kOneBeep);
  testsupport::RunOptions options = Traced(dir);
  // The data is that of the test before, so the sound settings are what make the difference. The
  // dummy driver needs no sound device.
  options.env.push_back({"ZENTAVIO_BEEP", "on"});
  options.env.push_back({"SDL_AUDIODRIVER", "dummy"});
  testsupport::RunResult r = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("libSDL2"), std::string::npos);
}

// Something that is not SDL found under SDL's name: no library at all (not
// an object file), or a library without SDL's functions.
class MissingSdlTest : public testing::TestWithParam<const char*> {
 protected:
  std::string FakeLibraryDir() {
    const std::string dir = testsupport::TempDir();
    const std::string target = dir + "/" + platform::kSdlLibrary;
    // GetParam is a char pointer; without the std::string the comparison would be of addresses.
    if (std::string(GetParam()) == "text") {
      testsupport::WriteFile(target, "not a library\n");
    } else {
      // A link to a real library, which can be loaded but has none of SDL's functions. The first
      // readable libz that can be linked wins.
      for (const char* z :
           {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
            "/lib64/libz.so.1", "/usr/lib64/libz.so.1", "/usr/lib/libz.so.1"})
        if (access(z, R_OK) == 0 && symlink(z, target.c_str()) == 0) return dir;
      ADD_FAILURE() << "no libz.so.1 to stand in for SDL";
    }
    return dir;
  }
};

// Rounds down: 199.9 ms counts as 199 and so falls short of the 200 asked for below.
long Milliseconds(std::chrono::steady_clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

TEST_P(MissingSdlTest, ToneWaitsSilentlyAndWindowIsHeadless) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/B.DAT", kOneBeep);
  testsupport::RunOptions quiet;
  quiet.dir = dir;
  // Run without sound and without the fake library, to give the output the failed load must not
  // change.
  const testsupport::RunResult reference = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, quiet);

  testsupport::RunOptions options = quiet;
  options.env = {{"LD_LIBRARY_PATH", FakeLibraryDir()},
                 {"ZENTAVIO_BEEP", "on"},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"ZENTAVIO_DISPLAY", "auto"},
                 {"DISPLAY", ":32765"}};
  const auto start = std::chrono::steady_clock::now();
  const testsupport::RunResult r = testsupport::Run({ZENTAVIO_BIN, "B.DAT"}, options);
  EXPECT_GE(Milliseconds(std::chrono::steady_clock::now() - start), 200);  // the tone's time
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, reference.out);
}

INSTANTIATE_TEST_SUITE_P(Fakes, MissingSdlTest, testing::Values("text", "other"));

}  // namespace
