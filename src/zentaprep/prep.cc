#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files/replacefile.h"
#include "platform/text/encoding.h"
#include "zentaprep/column.h"
#include "zentaprep/datafile.h"
#include "zentaprep/input.h"
#include "zentaprep/problem.h"
#include "zentaprep/scales.h"
#include "zentaprep/table.h"
#include "zentaprep/zentaprep.h"

namespace zentaprep {
namespace {

constexpr char kUsage[] =
    "usage: zentaprep [--title TEXT] [--x-title TEXT] [--column N|NAME] [--output FILE] [FILE|-]\n"
    "Makes a zentavio data file of one column of numbers (CSV, TSV or blank-separated;\n"
    "UTF-8, Shift-JIS or UTF-16 with a byte-order mark), with scales chosen for it.\n";
constexpr std::size_t kShownCharacters = 60;
constexpr double kLargestValue = 32767;  // labels are 16-bit integers

// A text of the input as it may stand in a message: one line, no control
// characters, not too long.
std::string Shown(const std::string& text) {
  std::string out;
  std::size_t at = 0, characters = 0;
  while (at < text.size()) {
    if (characters++ == kShownCharacters) return out + "...";
    const std::size_t n = platform::Utf8SequenceLength(text, at);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      out.push_back('?');
      ++at;
    } else {
      out.append(text, at, n);
      at += n;
    }
  }
  return out;
}

void Tell(std::FILE* err, const std::string& line) {
  std::fputs(("zentaprep: " + line + "\n").c_str(), err);
}

std::string Message(const std::string& name, const InputError& e) {
  std::string line = name;
  if (e.row > 0) line += ": row " + std::to_string(e.row);
  if (!e.text.empty()) line += ": \"" + Shown(e.text) + "\"";
  return line + ": " + e.what;
}

std::string ReadAll(std::FILE* file, int& error) {
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  error = std::ferror(file) ? errno : 0;
  return bytes;
}

// A title as Shift-JIS, told of when a character had no Shift-JIS form.
std::string TitleFrom(const std::string& utf8, const char* which, std::FILE* err) {
  const platform::SjisText sjis = platform::Utf8ToSjis(utf8);
  const std::size_t kept = TitleLine(sjis.text).size();
  for (const auto& r : sjis.replaced) {
    if (r.at >= kept) break;
    Tell(err, "warning: " + std::string(which) + ": " + platform::CodePointName(r.codePoint) +
                  " has no Shift-JIS form, shown as 〓");
    break;
  }
  return sjis.text;
}

std::string ArgumentTitle(const std::string& text, const char* which, std::FILE* err) {
  bool multiByte = false;
  if (platform::IsUtf8(text, &multiByte) && multiByte) return TitleFrom(text, which, err);
  return ArgumentAsSjis(text);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool inputSeen = false, optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      if (inputSeen) throw std::invalid_argument("one input file only: " + arg);
      options.input = arg;
      inputSeen = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name != "--title" && name != "--x-title" && name != "--column" && name != "--output") {
      throw std::invalid_argument("unknown option " + name + " (see zentaprep --help)");
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw std::invalid_argument(name + " wants a value");
    }
    if (name == "--title") {
      options.title = value;
    } else if (name == "--x-title") {
      options.xTitle = value;
    } else if (value.empty()) {
      throw std::invalid_argument(name + " wants a value");
    } else if (name == "--column") {
      if (value.find_first_not_of('0') == std::string::npos) {
        throw std::invalid_argument("--column " + value + ": columns count from 1");
      }
      options.column = value;
    } else {
      options.output = value;
    }
  }
  return options;
}

std::string ArgumentAsSjis(const std::string& text) {
  bool multiByte = false;
  if (platform::IsUtf8(text, &multiByte) && multiByte) return platform::Utf8ToSjis(text).text;
  return text;
}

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

  const bool fromStdin = options.input == "-";
  const std::string name = fromStdin ? "standard input" : options.input;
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

  std::string data;
  try {
    const DecodedInput input = DecodeInput(bytes);
    const std::vector<Row> rows = SplitRows(input.text, FindSeparator(input.text));
    const Column column = PickColumn(rows, options.column);
    std::size_t largest = 0;
    for (std::size_t i = 1; i < column.values.size(); ++i) {
      if (column.values[i] > column.values[largest]) largest = i;
    }
    if (column.values[largest] > kLargestValue) {
      throw InputError{column.rows[largest]->line, column.texts[largest],
                       "too large: the axes are labelled up to 32767"};
    }
    const auto scales = ChooseScales(column.values);
    if (!scales) {
      throw InputError{
          0, "",
          "no scale with readable labels holds the values from " +
              PlainText(*std::min_element(column.values.begin(), column.values.end())) + " to " +
              column.texts[largest]};
    }
    const std::string mainTitle =
        options.title ? ArgumentTitle(*options.title, "--title", err)
                      : ArgumentTitle(fromStdin ? name : BaseName(name), "title", err);
    const std::string xTitle = options.xTitle ? ArgumentTitle(*options.xTitle, "--x-title", err)
                               : column.name.empty() ? "column " + std::to_string(column.number)
                                                     : TitleFrom(column.name, "x-title", err);
    Scales chosen = *scales;
    chosen.how += "; " + input.encoding + " input, column " + std::to_string(column.number);
    data = DataFileText(mainTitle, xTitle, chosen, column.texts);
    if (column.values.size() < 3) {
      Tell(err, "warning: " + name + ": only " + std::to_string(column.values.size()) +
                    (column.values.size() == 1 ? " value" : " values") +
                    "; zentavio draws them, but tells that it wants 3 at least");
    }
  } catch (const InputError& e) {
    Tell(err, Message(name, e));
    return 1;
  }

  if (options.output.empty() || options.output == "-") {
    if (std::fwrite(data.data(), 1, data.size(), out) != data.size() || std::fflush(out) != 0) {
      Tell(err, "standard output: cannot write: " + std::string(std::strerror(errno)));
      return 1;
    }
    return 0;
  }
  std::string failure;
  if (!platform::ReplaceFile(options.output, data, failure)) {
    Tell(err, options.output + ": cannot write: " + failure);
    return 1;
  }
  return 0;
}

}  // namespace zentaprep
