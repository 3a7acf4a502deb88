// Zentaprep: a column of numbers from a CSV, TSV or blank-separated file,
// or from an Excel workbook, made into a zentavio data file whose scales
// read well.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentaprep {

struct Options {
  std::optional<std::string> title;   // --title
  std::optional<std::string> xTitle;  // --x-title
  std::string column;                 // --column: a number from 1 or a header name
  std::string output;                 // --output; empty or "-": the standard output
  std::string input = "-";            // the file; "-": the standard input
  std::optional<int> headerRow;       // --header-row; 0: no header
  std::string offset;                 // --offset
  std::string sheet;                  // --sheet: a name or a number from 1
  std::string limits;                 // --limits LSL,USL
  bool help = false;
  bool version = false;
};

// The options of the command line (without the program's name). Throws
// std::invalid_argument with the message.
Options ParseOptions(const std::vector<std::string>& args);

// A text of the command line as Shift-JIS: UTF-8 when it is, else its
// bytes as they stand.
std::string ArgumentAsSjis(const std::string& text);

// A text as a message may show it on a terminal: one line, its control
// characters (C0, DEL, C1) and bytes that are not UTF-8 made visible.
std::string Shown(const std::string& text, std::size_t most = 60);

// What `zentaprep ARGS` makes of an input held in memory (the page's
// way): the data file's bytes, the lines of the standard error, and the
// exit status. `name` stands for the input in messages and as the default
// title; --output is not looked at.
struct Conversion {
  int status = 0;
  std::string data;
  std::string messages;
};
Conversion Convert(std::string_view input, const std::string& name,
                   const std::vector<std::string>& args);

// The whole program; the data goes to `out` unless --output names a file,
// messages to `err`. Returns the exit status.
int Run(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace zentaprep
