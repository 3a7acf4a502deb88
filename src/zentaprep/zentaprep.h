// Zentaprep: a column of numbers from a CSV, TSV or blank-separated file
// made into a zentavio data file whose scales read well.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zentaprep {

struct Options {
  std::optional<std::string> title;   // --title
  std::optional<std::string> xTitle;  // --x-title
  std::string column;                 // --column: a number from 1 or a header name
  std::string output;                 // --output; empty or "-": the standard output
  std::string input = "-";            // the file; "-": the standard input
  bool help = false;
};

// The options of the command line (without the program's name). Throws
// std::invalid_argument with the message.
Options ParseOptions(const std::vector<std::string>& args);

// A text of the command line as Shift-JIS: UTF-8 when it is, else its
// bytes as they stand.
std::string ArgumentAsSjis(const std::string& text);

// The whole program; the data goes to `out` unless --output names a file,
// messages to `err`. Returns the exit status.
int Run(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace zentaprep
