/*
 * Turns a saved printer job into a PDF, or into a PNG for each page. Run goes in order: it parses
 * the options, refuses an output that is the job itself or a terminal, reads the whole job into
 * memory, has printout::Render lay it out, then writes the result. Problems go through Tell to the
 * error stream. Failures end with status 1, while warnings leave the status alone. No page is
 * written unless the job was read without error.
 */
#include "zentaprint/zentaprint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files/replacefile.h"
#include "printout/printout.h"

namespace zentaprint {
namespace {

constexpr char kUsage[] =
    "usage: zentaprint [--paper a4|letter] [-o OUT.pdf|OUT.png] [FILE.prn|-]\n"
    "Lays out a saved printer job as the pages a 24-pin printer prints: a PDF\n"
    "(to the standard output without -o), or a PNG of each page at 360 dots an inch.\n";

struct Options {
  bool help = false, version = false;
  printout::Paper paper = printout::Paper::kA4;
  std::string output;
  std::string input = "-";
};

void Tell(std::FILE* err, const std::string& line) {
  std::fputs(("zentaprint: " + line + "\n").c_str(), err);
}

// Only `text` is lowered, so `end` must be given in lower case: OUT.PDF ends in .pdf.
bool EndsWith(const std::string& text, const char* end) {
  const std::size_t n = std::strlen(end);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// Throws std::invalid_argument with the message for the user, which Run prints. A later option
// overrides an earlier one of its kind, but a second job is refused.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  // Kept apart from options.input, whose default "-" may also be given outright: "- a.prn" is two
  // jobs.
  bool haveInput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " wants a value");
      // Moves the loop's own index on, so the value is not read again as an option, even if it
      // begins with a dash.
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--paper") {
      const std::string& paper = value();
      if (paper == "a4" || paper == "A4") {
        options.paper = printout::Paper::kA4;
      } else if (paper == "letter" || paper == "Letter") {
        options.paper = printout::Paper::kLetter;
      } else {
        throw std::invalid_argument("--paper " + paper + ": a4 or letter");
      }
    } else if (arg == "-o" || arg == "--output") {
      options.output = value();
      if (!EndsWith(options.output, ".pdf") && !EndsWith(options.output, ".png")) {
        throw std::invalid_argument(options.output + ": the output ends in .pdf or .png");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw std::invalid_argument("unknown option " + arg + " (see zentaprint --help)");
    } else if (haveInput) {
      throw std::invalid_argument("one job at a time: " + arg + " (see zentaprint --help)");
    } else {
      // A lone "-" gets here too, as the test for options wants more than one character.
      options.input = arg;
      haveInput = true;
    }
  }
  return options;
}

std::string ReadAll(std::FILE* file, int& error) {
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // fread gives 0 at the end and on failure alike; ferror tells them apart. EIO is used when errno
  // is 0, so that a failure is never reported as 0.
  error = std::ferror(file) ? (errno ? errno : EIO) : 0;
  return bytes;
}

// Compares device and inode, so links and other spellings of a path are seen through. An output
// that does not exist yet makes stat fail and counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// OUT.png for the first page, OUT-2.png, OUT-3.png ... for the others.
std::string PageFile(const std::string& output, std::size_t page) {
  if (page == 0) return output;
  // Cuts off the last four characters, an ending ParseOptions has checked: for plot.png, page 1
  // goes to plot-2.png.
  return output.substr(0, output.size() - 4) + "-" + std::to_string(page + 1) +
         output.substr(output.size() - 4);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const std::invalid_argument& e) {
    Tell(err, e.what());
    return 1;
  }
  if (options.help) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (options.version) {
    std::fputs("zentaprint " ZENTAVIO_VERSION "\n", out);
    return 0;
  }

  const bool fromStdin = options.input == "-";
  const std::string name = fromStdin ? "standard input" : options.input;
  if (!fromStdin && !options.output.empty() && SameFile(options.input, options.output)) {
    Tell(err, options.output + ": is the job itself; give another output");
    return 1;
  }
  const bool toStdout = options.output.empty() || options.output == "-";
  // A PDF's binary bytes would garble a terminal.
  if (toStdout && isatty(fileno(out))) {
    Tell(err, "standard output: is a terminal; give -o FILE.pdf or a pipe (| lp)");
    return 1;
  }
  std::FILE* file = fromStdin ? in : std::fopen(options.input.c_str(), "rb");
  if (!file) {
    Tell(err, name + ": cannot read: " + std::strerror(errno));
    return 1;
  }
  int error = 0;
  const std::string bytes = ReadAll(file, error);
  if (!fromStdin) std::fclose(file);
  if (error != 0) {
    Tell(err, name + ": cannot read: " + std::strerror(error));
    return 1;
  }

  const printout::Printout pages = printout::Render(bytes, options.paper);
  for (const std::string& warning : pages.warnings) Tell(err, "warning: " + name + ": " + warning);
  if (bytes.empty()) Tell(err, "warning: " + name + ": no printer bytes; one blank page");

  if (toStdout) {
    const std::string pdf = printout::PrintoutPdf(pages, fromStdin ? "" : options.input);
    // Bytes may still sit in the stream's buffer after fwrite, so a full disk can show first at
    // the flush.
    if (std::fwrite(pdf.data(), 1, pdf.size(), out) != pdf.size() || std::fflush(out) != 0) {
      Tell(err, "standard output: cannot write: " + std::string(std::strerror(errno)));
      return 1;
    }
    return 0;
  }
  std::string failure;
  if (EndsWith(options.output, ".pdf")) {
    if (!platform::ReplaceFile(options.output,
                               printout::PrintoutPdf(pages, fromStdin ? "" : options.input),
                               failure)) {
      Tell(err, options.output + ": cannot write: " + failure);
      return 1;
    }
    return 0;
  }
  // A printout without pages still gives one file.
  const std::size_t count = pages.pages.empty() ? 1 : pages.pages.size();
  for (std::size_t page = 0; page < count; ++page) {
    const std::string path = PageFile(options.output, page);
    if (!platform::ReplaceFile(path, printout::PagePng(pages, static_cast<int>(page)), failure)) {
      Tell(err, path + ": cannot write: " + failure);
      return 1;
    }
  }
  return 0;
}

}  // namespace zentaprint
