/*
 * Turns one column of an input into the bytes of a data file, for the command line (Run) and for
 * input held in memory (Convert). Both parse the options, pick a row source by the input's first
 * eight bytes and hand it to Prepare, which reads the column, has Fit choose a power of ten and
 * the scales, and builds the titles and the comment. Failures travel as exceptions,
 * std::invalid_argument for the options and InputError for the input, and become a message and
 * status 1. Run opens the output only after the whole data file exists in memory.
 */
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
#include "zentaprep/workbook.h"
#include "zentaprep/zentaprep.h"

namespace zentaprep {
namespace {

constexpr char kUsage[] =
    "usage: zentaprep [--column N|NAME] [--sheet NAME|N] [--header-row N] [--offset C]\n"
    "                 [--limits LSL,USL] [--title TEXT] [--x-title TEXT] [--output FILE] [FILE|-]\n"
    "Makes a zentavio data file of one column of numbers, with scales chosen for it:\n"
    "from a CSV, TSV or blank-separated file (UTF-8, Shift-JIS or UTF-16 with a\n"
    "byte-order mark) or from an Excel workbook (.xlsx, .xls).\n"
    "  --column N|NAME   the column, by number from 1 or by its header (default: the\n"
    "                    first column of measurements, row counters passed over)\n"
    "  --sheet NAME|N    the workbook's sheet (default: the first)\n"
    "  --header-row N    the header's row (0: none; default: where the table starts)\n"
    "  --offset C        C added to every value (the data file holds no signs)\n"
    "  --limits LSL,USL  scales that keep the tolerance limits on the axes\n"
    "  --title, --x-title  the two title lines\n"
    "  --output FILE     the data file (default: the standard output)\n"
    "  --version, --help\n";
constexpr std::size_t kLongestNumber = 55;  // characters the data file takes
constexpr int kFurthestScale = 400;         // powers of ten past the values' own
constexpr int kScaleTries = 12;
constexpr double kWidestAxis = 10;  // times the values' range

// Collects the lines for the user instead of printing them, so that Run can write them at its end
// and Convert can return them.
class Messages {
 public:
  void Tell(const std::string& line) { text += "zentaprep: " + line + "\n"; }
  std::string text;
};

std::string Message(const std::string& name, const InputError& e) {
  std::string line = Shown(name);
  if (!e.place.empty()) line += ": " + e.place;
  if (!e.text.empty()) line += ": \"" + Shown(e.text) + "\"";
  // The text's own byte count is its limit, and it has no more characters than bytes, so the
  // explanation is not cut short.
  return line + ": " + Shown(e.what, e.what.size());
}

// A title as Shift-JIS, told of when a character had no Shift-JIS form.
std::string TitleFrom(const std::string& utf8, const char* which, Messages& m) {
  const platform::SjisText sjis = platform::Utf8ToSjis(utf8);
  // A character replaced beyond the part TitleLine keeps would not be seen in the title, so it
  // earns no warning. Only the first replacement is told of, and the text is returned uncut.
  const std::size_t kept = TitleLine(sjis.text).size();
  for (const auto& r : sjis.replaced) {
    if (r.at >= kept) break;
    m.Tell("warning: " + std::string(which) + ": " + platform::CodePointName(r.codePoint) +
           " has no Shift-JIS form, shown as 〓");
    break;
  }
  return sjis.text;
}

// UTF-8 with multi-byte characters is converted, with a warning for what was replaced. Plain
// ASCII, and bytes that are not UTF-8, pass through ArgumentAsSjis unchanged.
std::string ArgumentTitle(const std::string& text, const char* which, Messages& m) {
  bool multiByte = false;
  if (platform::IsUtf8(text, &multiByte) && multiByte) return TitleFrom(text, which, m);
  return ArgumentAsSjis(text);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ParseLimits(const std::string& text, std::optional<Exact>& lower,
                 std::optional<Exact>& upper) {
  const std::size_t comma = text.find(',');
  const auto bad = [&] {
    return std::invalid_argument("--limits " + Shown(text) +
                                 ": wants LSL,USL (either may be empty), as 9.5,10.5");
  };
  // Exactly one comma is wanted, so limits written with decimal commas are refused. ",10.5" sets
  // the upper limit alone, "," by itself is an error, and equal limits are accepted.
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) throw bad();
  const std::string l = text.substr(0, comma), u = text.substr(comma + 1);
  if (!l.empty() && !(lower = OptionNumber(l))) throw bad();
  if (!u.empty() && !(upper = OptionNumber(u))) throw bad();
  if (!lower && !upper) throw bad();
  if (lower && upper && ToDouble(*lower) > ToDouble(*upper)) throw bad();
}

std::string PowerText(int k) {
  return "10^" + std::to_string(k);
}

// The values as the data file writes them, scaled by a power of ten when
// they do not fit as they are.
struct Fitted {
  int power = 0;  // the file holds value / 10^power
  std::vector<std::string> texts;
  std::vector<double> values;
  Scales scales;
};

// Tries the values as they are, then scaled by powers of ten, and returns the first power at which
// the numbers fit and ChooseScales finds an acceptable axis. The column must hold at least one
// value. Throws InputError when no power tried will do.
Fitted Fit(const Column& column, const std::optional<Exact>& lower,
           const std::optional<Exact>& upper) {
  std::size_t largest = 0, smallest = 0;
  for (std::size_t i = 1; i < column.values.size(); ++i) {
    if (Less(column.values[largest], column.values[i])) largest = i;
    if (Less(column.values[i], column.values[smallest])) smallest = i;
  }
  const Exact top = column.values[largest];
  const Exact limit = *ExactOf(PlainText(Exact{false, "32767", 0}));
  std::optional<InputError> tooLong;
  // Whether the values fit at 10^k: the largest within the labels, every
  // text within the data file's.
  const auto fits = [&](int k, Fitted& f) {
    // The largest value is tested first, which spares formatting the whole column for a hopeless
    // power. On failure f may be half filled, so attempt starts from a fresh one.
    if (Less(limit, Scaled(top, -k))) return false;
    f.power = k;
    for (std::size_t i = 0; i < column.values.size(); ++i) {
      std::string text = PlainText(Scaled(column.values[i], -k));
      if (text.size() > kLongestNumber) {
        // Remembered for the unscaled values only and thrown only if scaling fails too; the
        // message then names the cell as the user wrote it.
        if (k == 0) {
          tooLong = InputError{column.places[i], column.texts[i],
                               "more digits than the data file holds (55)"};
        }
        return false;
      }
      // The double is taken from the text written, so the scales are chosen for what the file will
      // hold.
      f.values.push_back(ToDouble(*ExactOf(text)));
      f.texts.push_back(std::move(text));
    }
    return true;
  };
  const auto attempt = [&](int k) -> std::optional<Fitted> {
    Fitted f;
    if (!fits(k, f)) return std::nullopt;
    Limits limits;
    if (lower) limits.lower = ToDouble(Scaled(*lower, -k));
    if (upper) limits.upper = ToDouble(Scaled(*upper, -k));
    auto scales = ChooseScales(f.values, limits);
    if (!scales) return std::nullopt;
    // An axis far wider than the values (0 to 20000 for 10000 to 10200,
    // its first label kept short) is no picture of them: scaled, they read.
    double lo = *std::min_element(f.values.begin(), f.values.end());
    double hi = *std::max_element(f.values.begin(), f.values.end());
    if (limits.lower) lo = std::min(lo, *limits.lower);
    if (limits.upper) hi = std::max(hi, *limits.upper);
    const double span = Value(scales->histogram.hi) - Value(scales->histogram.lo);
    // For 10000 to 10200 on an axis of 0 to 20000, the range is 200 but a tenth of the highest
    // value is 1020, so the axis may span 10200 and this one is refused. The 0.1 * hi term also
    // gives a column of equal values a width to be measured by; without it their range of 0 would
    // refuse an axis of any width.
    if (span > kWidestAxis * std::max(hi - lo, 0.1 * hi)) return std::nullopt;
    f.scales = *scales;
    return f;
  };
  if (auto f = attempt(0)) return *f;
  // Thousands and thousandths first, as a unit's prefixes go; a few powers
  // past the first that fits.
  const int direction = Less(top, Exact{false, "1", 0}) ? -1 : 1;
  // The number of digits before the point: 5 for 12345, and -2 for 0.005, whose digit "5" has
  // exponent -3.
  const int magnitude = static_cast<int>(top.digits.size()) + top.exponent;
  for (int step : {3, 1}) {
    int tries = 0;
    // Rounds down to a multiple of step for negatives too, where plain division would round
    // towards zero: -4 with step 3 gives -6.
    const auto floorTo = [step](int v) { return (v >= 0 ? v : v - step + 1) / step * step; };
    // Starts near the first power that can fit. 123456789012 has magnitude 12, so k starts at 6;
    // that leaves 123456, still above 32767, and k goes on to 9. Going down, 0.005 has magnitude
    // -2 and starts at -3, which makes it 5.
    int k = direction > 0 ? std::max(step, floorTo(magnitude - 6))
                          : std::min(-step, floorTo(magnitude - 1));
    for (; std::abs(k) <= std::abs(magnitude) + kFurthestScale && tries < kScaleTries;
         k += step * direction) {
      Fitted f;
      // Powers that leave the largest value too big are passed over without using up one of the
      // tries.
      if (direction > 0 && Less(limit, Scaled(top, -k))) continue;
      ++tries;
      if (auto fitted = attempt(k)) return *fitted;
    }
  }
  if (tooLong) throw *tooLong;
  throw InputError{"", "",
                   "no scale with readable labels holds the values from " + column.texts[smallest] +
                       " to " + column.texts[largest]};
}

std::string XTitle(const Column& column, const Fitted& f, const std::optional<Exact>& offset) {
  std::string name = column.name, unit = column.unit;
  // A unit already in the name is not repeated. For "長さ (mm)" with unit "mm" it is cleared here;
  // if the values are scaled, the step below takes it from the last word again, giving "長さ (×10^3
  // mm)".
  if (!unit.empty() && name.find(unit) != std::string::npos) unit.clear();
  if (unit.empty() && (f.power != 0 || offset)) {
    // "抵抗 Ω" scaled: "抵抗 (×10^3 Ω)"; "偏差 mm" shifted: "偏差 + 1 mm".
    const std::size_t blank = name.rfind(' ');
    if (blank != std::string::npos) {
      if (const auto u = UnitCell(name.substr(blank + 1))) {
        unit = *u;
        name.resize(blank);
      }
    }
  }
  if (name.empty() && unit.empty() && f.power == 0 && !offset)
    return "column " + std::to_string(column.number);
  // "x" stands in for a missing name when there is an offset, to give "x + 1 mm". With a unit
  // alone the name stays empty.
  if (name.empty())
    name = offset ? "x" : unit.empty() ? "column " + std::to_string(column.number) : "";
  std::string title = name;
  if (offset) title += " + " + PlainText(*offset);
  if (f.power != 0) {
    title += " (×" + PowerText(f.power) + (unit.empty() ? "" : " " + unit) + ")";
  } else if (!unit.empty()) {
    title += " " + unit;
  }
  // An empty name leaves a blank in front, as in " mm".
  std::size_t from = title.find_first_not_of(' ');
  return from == std::string::npos ? "" : title.substr(from);
}

// From the rows to the data file's bytes.
std::string Prepare(RowSource& rows, const Options& options, const std::string& name,
                    bool fromStdin, Messages& m) {
  ColumnOptions columnOptions;
  columnOptions.wanted = options.column;
  columnOptions.headerRow = options.headerRow;
  if (!options.offset.empty()) {
    columnOptions.offset = OptionNumber(options.offset);
    if (!columnOptions.offset)
      throw std::invalid_argument("--offset " + Shown(options.offset) + ": not a number");
  }
  std::optional<Exact> lower, upper;
  if (!options.limits.empty()) ParseLimits(options.limits, lower, upper);
  if (columnOptions.offset) {
    // The limits are given in the input's units, so they move with the values: limits of -0.1 and
    // 0.1 with an offset of 1 become 0.9 and 1.1.
    if (lower) lower = Sum(*lower, *columnOptions.offset);
    if (upper) upper = Sum(*upper, *columnOptions.offset);
  }
  const Column column = ReadColumn(rows, columnOptions);
  const Fitted f = Fit(column, lower, upper);
  // Told once the data file is sure: a refusal stays one line.
  for (const std::string& note : column.notes) m.Tell(Shown(note, note.size()));
  if (f.power != 0) {
    // The sign is turned because the file holds value / 10^power: at power 3 the values were
    // scaled by 10^-3, while the x title says ×10^3.
    m.Tell("values scaled by " + PowerText(-f.power) +
           " to fit the data file (the x title says so)");
  }
  if ((lower || upper) && (f.power != 0 || columnOptions.offset)) {
    // Limits of 95000 and 105000 at power 3 are told as 95,105; a limit not given leaves its side
    // of the comma empty.
    m.Tell("the limits in the data file's units: ZENTAVIO_LIMITS=" +
           (lower ? PlainText(Scaled(*lower, -f.power)) : "") + "," +
           (upper ? PlainText(Scaled(*upper, -f.power)) : ""));
  }
  const std::string mainTitle = options.title
                                    ? ArgumentTitle(*options.title, "--title", m)
                                    : ArgumentTitle(fromStdin ? name : BaseName(name), "title", m);
  const std::string xTitle = options.xTitle
                                 ? ArgumentTitle(*options.xTitle, "--x-title", m)
                                 : TitleFrom(XTitle(column, f, columnOptions.offset), "x-title", m);
  Scales chosen = f.scales;
  chosen.how += "; " + rows.Encoding() + " input, column " + std::to_string(column.number);
  if (column.missing > 0) {
    chosen.how += "; " + std::to_string(column.missing) +
                  (column.missing == 1 ? " missing value skipped" : " missing values skipped");
  }
  if (columnOptions.offset)
    chosen.how += "; " + PlainText(*columnOptions.offset) + " added to each value";
  if (f.power != 0) chosen.how += "; values scaled by " + PowerText(-f.power);
  if (lower || upper) chosen.how += "; the limits kept on the axes";
  if (f.values.size() < 3) {
    m.Tell("warning: " + Shown(name) + ": only " + std::to_string(f.values.size()) +
           (f.values.size() == 1 ? " value" : " values") +
           "; zentavio draws them, but tells that it wants 3 at least");
  }
  chosen.how = TitleFrom(chosen.how, "comment", m);  // a sheet's name, in Shift-JIS too
  // Keeps the comment on one line. Done after the conversion without harm, since the second byte
  // of a Shift-JIS character is never below 0x40.
  for (char& c : chosen.how) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return DataFileText(mainTitle, xTitle, chosen, f.texts);
}

std::unique_ptr<RowSource> RowsOfBytes(std::string_view bytes, const Options& options) {
  switch (KindOfInput(bytes.substr(0, 8))) {
    case InputKind::kXlsx:
      return XlsxRows(bytes, options.sheet);
    case InputKind::kXls:
      return XlsRows(bytes, options.sheet);
    case InputKind::kText:
      break;
  }
  return TextRows(ReaderOf(bytes));
}

ByteReader FileReader(std::FILE* file, std::string head) {
  // Gives back the bytes already taken to tell the kind of input, then reads on from the file;
  // this way standard input needs no rewinding. The first call may return fewer bytes than asked
  // for, which is not the end: only 0 is. The file stays the caller's to close.
  return [file, head = std::move(head)](char* buffer, std::size_t size) mutable {
    std::size_t n = 0;
    if (!head.empty()) {
      n = std::min(size, head.size());
      std::memcpy(buffer, head.data(), n);
      head.erase(0, n);
      return n;
    }
    n = std::fread(buffer, 1, size, file);
    // Looked at only when nothing was read, so bytes that came before an error are still
    // delivered.
    if (n == 0 && std::ferror(file)) {
      throw InputError{"", "", std::string("cannot read: ") + std::strerror(errno)};
    }
    return n;
  };
}

bool WriteAll(std::FILE* out, const std::string& data) {
  // The flush is part of the test because a full disk may show only when the buffer is written
  // out.
  return std::fwrite(data.data(), 1, data.size(), out) == data.size() && std::fflush(out) == 0;
}

}  // namespace

// Makes text fit for a one-line message. An undecodable byte becomes its hex value such as <8F>,
// an ASCII control character "?", and U+0080 to U+009F a form such as <U+0085>. Each counts as one
// character towards `most`, and "..." is added only when more text follows.
std::string Shown(const std::string& text, std::size_t most) {
  std::string out;
  std::size_t at = 0, characters = 0;
  static const char kHex[] = "0123456789ABCDEF";
  while (at < text.size()) {
    if (characters++ == most) return out + "...";
    const std::size_t n = platform::Utf8SequenceLength(text, at);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const char32_t code = n == 0 ? 0 : platform::Utf8CodePoint(text, at, n);
    if (n == 0) {
      out += std::string("<") + kHex[c >> 4] + kHex[c & 15] + ">";
      ++at;
    } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
      out.push_back('?');
      ++at;
    } else if (code >= 0x80 && code <= 0x9F) {
      out += std::string("<U+00") + kHex[code >> 4] + kHex[code & 15] + ">";
      at += n;
    } else {
      out.append(text, at, n);
      at += n;
    }
  }
  return out;
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool inputSeen = false, optionsEnded = false;
  static const std::vector<std::string> kValued = {"--title",  "--x-title",    "--column",
                                                   "--output", "--header-row", "--offset",
                                                   "--sheet",  "--limits"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an input name, and after "--" so is an argument that starts with a dash.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      if (inputSeen) throw std::invalid_argument("one input file only: " + Shown(arg));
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
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (std::find(kValued.begin(), kValued.end(), name) == kValued.end()) {
      throw std::invalid_argument("unknown option " + Shown(name) + " (see zentaprep --help)");
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Taken whatever it starts with, so "--offset -5" works.
      value = args[++i];
    } else {
      throw std::invalid_argument(name + " wants a value");
    }
    // The two titles may be given empty; the other options with a value may not.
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
    } else if (name == "--header-row") {
      // Nine digits at most keep std::stoi within the range of an int.
      if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("--header-row " + Shown(value) +
                                    ": wants a row number (0: no header row)");
      }
      options.headerRow = std::stoi(value);
    } else if (name == "--offset") {
      options.offset = value;
    } else if (name == "--sheet") {
      options.sheet = value;
    } else if (name == "--limits") {
      options.limits = value;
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

// The same work as Run without files: `name` serves for the messages and the default title, and
// the input, output, help and version options have no effect. Messages gathered before a failure
// are kept.
Conversion Convert(std::string_view input, const std::string& name,
                   const std::vector<std::string>& args) {
  Conversion result;
  Messages m;
  try {
    const Options options = ParseOptions(args);
    auto rows = RowsOfBytes(input, options);
    result.data = Prepare(*rows, options, name, false, m);
  } catch (const std::invalid_argument& e) {
    m.Tell(e.what());
    result.status = 1;
  } catch (const InputError& e) {
    m.Tell(Message(name, e));
    result.status = 1;
  }
  if (result.status != 0) result.data.clear();
  result.messages = m.text;
  return result;
}

int Run(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  Messages m;
  const auto finish = [&](int status) {
    std::fputs(m.text.c_str(), err);
    return status;
  };
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const std::invalid_argument& e) {
    m.Tell(e.what());
    return finish(1);
  }
  if (options.help || options.version) {
    const std::string text = options.help ? kUsage : "zentaprep " ZENTAVIO_VERSION "\n";
    if (!WriteAll(out, text)) {
      m.Tell("standard output: cannot write: " + std::string(std::strerror(errno)));
      return finish(1);
    }
    return finish(0);
  }

  const bool fromStdin = options.input == "-";
  const std::string name = fromStdin ? "standard input" : options.input;
  const bool toFile = !options.output.empty() && options.output != "-";
  // The output never replaces the input, through any name or link.
  if (toFile && !fromStdin) platform::KeepFromReplacing(options.input);
  std::FILE* file = fromStdin ? in : std::fopen(options.input.c_str(), "rb");
  if (!file) {
    m.Tell(Shown(name) + ": cannot read: " + std::strerror(errno));
    return finish(1);
  }
  // Both are declared outside the try block: `whole` outlives the row source made from a view of
  // it, and `data` is still there for the writing.
  std::string data, whole;
  try {
    std::string head(8, '\0');
    // An input shorter than eight bytes leaves a shorter head, without the padding zeros.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    if (std::ferror(file)) {
      throw InputError{"", "", std::string("cannot read: ") + std::strerror(errno)};
    }
    const InputKind kind = KindOfInput(head);
    std::unique_ptr<RowSource> rows;
    if (kind == InputKind::kText) {
      rows = TextRows(FileReader(file, head));
    } else if (!fromStdin) {
      // Workbook files are opened again by their path, so the bytes already read from `file` do
      // not matter.
      rows = kind == InputKind::kXlsx ? XlsxFileRows(options.input, options.sheet)
                                      : XlsFileRows(options.input, options.sheet);
    } else {
      // A workbook is read at random: the standard input is kept whole first.
      const ByteReader read = FileReader(file, head);
      char buffer[65536];
      for (std::size_t n; (n = read(buffer, sizeof buffer)) > 0;) whole.append(buffer, n);
      rows = RowsOfBytes(whole, options);
    }
    data = Prepare(*rows, options, name, fromStdin, m);
  } catch (const std::invalid_argument& e) {
    m.Tell(e.what());
    data.clear();
  } catch (const InputError& e) {
    m.Tell(Message(name, e));
    data.clear();
  }
  if (!fromStdin) std::fclose(file);
  // Both handlers leave `data` empty, which marks the failure here, before the output is touched.
  if (data.empty()) return finish(1);

  if (!toFile) {
    if (!WriteAll(out, data)) {
      m.Tell("standard output: cannot write: " + std::string(std::strerror(errno)));
      return finish(1);
    }
    return finish(0);
  }
  std::string failure;
  if (!platform::ReplaceFile(options.output, data, failure)) {
    m.Tell(Shown(options.output) + ": cannot write: " + failure);
    return finish(1);
  }
  return finish(0);
}

}  // namespace zentaprep
