/*
 * Runs ReplaceFile against real files in a fresh temporary folder for each test and then looks at
 * what is left on disk: contents, mode, kind, inode and the list of names. Regular files must
 * change in one step or not at all, links must survive, and devices and FIFOs must stay what they
 * are. Failures are judged by the error text as well as by the return value. One test forks,
 * because it needs a file size limit that must not touch the test program itself.
 */
#include "platform/files/replacefile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X's.
    char templ[] = "/tmp/replacefile.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of the statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    // Hidden names such as .tmp are listed too, so a leftover temporary file shows up even if it
    // begins with a dot.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) names.push_back(e->d_name);
    closedir(d);
    // readdir promises no order; sorting lets the tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(ReplaceFileTest, NewAndExistingRegularFilesGetTheWholeNewContents) {
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(Path("new.png"), "fresh", error)) << error;
  EXPECT_EQ(Read(Path("new.png")), "fresh");

  // Longer than its replacement, so a file overwritten without being cut would still show its old
  // tail.
  Write(Path("old.png"), "an earlier image, longer than the new one");
  chmod(Path("old.png").c_str(), 0640);
  ASSERT_TRUE(platform::ReplaceFile(Path("old.png"), "short", error)) << error;
  EXPECT_EQ(Read(Path("old.png")), "short");
  struct stat st;
  ASSERT_EQ(stat(Path("old.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.png", "old.png"}));  // no temporary left
}

TEST_F(ReplaceFileTest, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  Write(Path("target.png"), "old");
  // The link's text is relative and is resolved from the folder of the link, not from the working
  // directory.
  ASSERT_EQ(symlink("target.png", Path("link.png").c_str()), 0);
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(Path("link.png"), "new", error)) << error;
  struct stat st;
  ASSERT_EQ(lstat(Path("link.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(Path("target.png")), "new");
}

// Through a link, the target's kind and mode count, never the link's own.
TEST_F(ReplaceFileTest, ALinksTargetKeepsItsModeAndKind) {
  Write(Path("target.png"), "old");
  chmod(Path("target.png").c_str(), 0640);
  ASSERT_EQ(symlink("target.png", Path("link.png").c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(Path("target.png").c_str(), &st), 0);
  // A new file made while the old one still exists cannot have the same inode number, so a changed
  // number shows that the target was replaced and not rewritten.
  const ino_t before = st.st_ino;
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(Path("link.png"), "new", error)) << error;
  ASSERT_EQ(stat(Path("target.png").c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before) << "written in place, not replaced in one step";
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Read(Path("target.png")), "new");

  mkdir(Path("dir").c_str(), 0755);
  ASSERT_EQ(symlink("dir", Path("dirlink.png").c_str()), 0);
  EXPECT_FALSE(platform::ReplaceFile(Path("dirlink.png"), "x", error));
  EXPECT_EQ(error, "Is a directory");
}

TEST_F(ReplaceFileTest, SpecialFilesAreWrittenInPlaceAndNeverRemoved) {
  struct Case {
    const char* name;
    bool make;  // mknod of a character device; needs the right to
    dev_t device;
    const char* reason;
  };
  // /dev/full's numbers: every write fails for want of space.
  for (const Case& c : {Case{"full", true, makedev(1, 7), "No space left on device"},
                        Case{"fifo", false, 0, "no process reads the FIFO"}}) {
    SCOPED_TRACE(c.name);
    std::string path = Path(c.name);
    int made = c.make ? mknod(path.c_str(), S_IFCHR | 0666, c.device) : mkfifo(path.c_str(), 0666);
    // Without the right to make devices only this case is left out; the loop goes on to the FIFO,
    // which any user can make.
    if (made != 0 && errno == EPERM) continue;  // device nodes need root
    if (made != 0) {
      ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(errno);
      continue;
    }
    std::string error;
    // An ordinary open of a FIFO for writing blocks until a reader comes. None ever does here, so
    // ReplaceFile has to return with a reason instead of waiting.
    EXPECT_FALSE(platform::ReplaceFile(path, "bytes", error));
    EXPECT_EQ(error, c.reason);
    struct stat st;
    // A regular file renamed over the path would also leave something there, so the kind is
    // checked and not just the existence.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(c.make ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode), true);
  }
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheEarlierFileAsItWas) {
  Write(Path("s.png"), "the good image of an earlier run");
  // The limit holds for a whole process, and without privilege a lowered hard limit cannot be
  // raised again, so a child takes it on and reports through its exit status.
  pid_t child = fork();
  if (child == 0) {
    // A full disk, as `ulimit -f` makes one: writes past the limit fail.
    signal(SIGXFSZ, SIG_IGN);
    // Sixteen bytes against the 4096 to be written. The first write may store 16 and succeed in
    // part; only the next one fails, so a short write must not pass for success.
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = platform::ReplaceFile(Path("s.png"), std::string(4096, 'x'), error);
    // _exit keeps the child from running on into TearDown, which would delete the folder the
    // parent still has to check, and from flushing output buffers copied by the fork.
    _exit(!ok && error == "File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status, hence both conditions.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read(Path("s.png")), "the good image of an earlier run");
  EXPECT_EQ(Names(), std::vector<std::string>{"s.png"});
}

TEST_F(ReplaceFileTest, ADirectoryOrAMissingFolderIsAClearFailure) {
  mkdir(Path("sub").c_str(), 0755);
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile(Path("sub"), "x", error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_FALSE(platform::ReplaceFile(Path("nowhere/s.png"), "x", error));
  // Searched for within the message, so the text may say more than the system's reason.
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
