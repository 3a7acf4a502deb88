/*
 * Writes PDF files into a string, object by object. PdfDocument lays out the fixed objects and
 * three per page through Writer, which notes where each object starts; the cross-reference table
 * at the end is made from those offsets. PicturePdf packs a screen into 4-bit samples, works out
 * its place on a landscape page and hands the result to PdfDocument as a single page.
 */
#include "platform/pdf/pdf.h"

#include <ctime>

#include "platform/pdf/flate.h"

namespace platform {
namespace {

// `v` in `width` digits, with leading zeros.
std::string Padded(unsigned long v, std::size_t width) {
  std::string digits = std::to_string(v);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// Thousandths as a PDF number: "595.276", "12", "-0.5".
std::string Number(long thousandths) {
  std::string text = thousandths < 0 ? "-" : "";
  // Negating in unsigned arithmetic keeps the most negative long from overflowing.
  const unsigned long v = thousandths < 0 ? 0ul - static_cast<unsigned long>(thousandths)
                                          : static_cast<unsigned long>(thousandths);
  text += std::to_string(v / 1000);
  if (const unsigned long fraction = v % 1000; fraction != 0) {
    // The padding keeps the place value: 12005 gives "12.005", not "12.5". Trailing zeros then go,
    // so 841890 gives "841.89"; the fraction is not 0, so the loop stops at a digit.
    std::string f = "." + Padded(fraction, 3);
    while (f.back() == '0') f.pop_back();
    text += f;
  }
  return text;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// A text string: plain ASCII as it is (escaped), UTF-8 as UTF-16BE, any other
// byte that is no printable ASCII as '?'.
std::string TextString(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c >= 0x20 && c < 0x7F;
  if (ascii) {
    std::string out = "(";
    for (char c : text) {
      if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    return out + ")";
  }
  // The byte order mark FE FF tells a reader that the string is UTF-16BE.
  std::string utf16 = "\xFE\xFF";
  auto put = [&](std::uint32_t unit) {
    utf16.push_back(static_cast<char>(unit >> 8));
    utf16.push_back(static_cast<char>(unit & 0xFF));
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80             ? 1
                 : (c & 0xE0) == 0xC0 ? 2
                 : (c & 0xF0) == 0xE0 ? 3
                 : (c & 0xF8) == 0xF0 ? 4
                                      : 0;
    std::uint32_t code = length == 1   ? c
                         : length == 2 ? c & 0x1F
                         : length == 3 ? c & 0x0F
                                       : c & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      valid = (d & 0xC0) == 0x80;
      code = code << 6 | (d & 0x3F);
    }
    // The smallest code that needs each length. It rejects overlong forms: C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid =
        valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid || code < 0x20 || code == 0x7F) {
      put('?');
      i += 1;
      continue;
    }
    // Codes above FFFF take a surrogate pair: U+1F600 leaves F600 after the subtraction, which
    // splits into D83D and DE00.
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
    i += static_cast<std::size_t>(length);
  }
  // As hex digits the UTF-16 bytes need no escaping, even where one equals a bracket or backslash.
  return "<" + Hex(utf16) + ">";
}

// Offsets count from the start of `out`, so the file header has to be in it before the first
// object, and nothing may be inserted ahead of an object later.
struct Writer {
  std::string out;
  std::vector<std::size_t> offsets;  // of objects 1, 2, ...

  void Begin(int number) {
    // Numbers start at 1. Objects may come in any order, but a number that is passed over would
    // keep offset 0 in the table.
    if (offsets.size() < static_cast<std::size_t>(number)) offsets.resize(number);
    offsets[number - 1] = out.size();
    out += std::to_string(number) + " 0 obj\n";
  }
  void Object(int number, const std::string& body) {
    Begin(number);
    out += body + "\nendobj\n";
  }
  void Stream(int number, const std::string& dictionary, std::string_view data) {
    Begin(number);
    // The length covers the data alone, not the line break added before "endstream".
    out += "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
    out.append(data);
    out += "\nendstream\nendobj\n";
  }
};

std::string ImageDictionary(const PdfImage& image) {
  std::string d = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                  " /Height " + std::to_string(image.height) + " /BitsPerComponent " +
                  std::to_string(image.bitsPerSample);
  if (image.palette.empty()) {
    // The reversed Decode makes a 1 bit black; DeviceGray by itself would show it white.
    d += " /ColorSpace /DeviceGray /Decode [1 0]";
  } else {
    std::string colours;
    for (const auto& c : image.palette) colours.append(c.begin(), c.end());
    // Indexed takes the highest index, not the count: 16 colours give 15.
    d += " /ColorSpace [/Indexed /DeviceRGB " + std::to_string(image.palette.size() - 1) + " <" +
         Hex(colours) + ">]";
  }
  return d + " /Interpolate false /Filter /FlateDecode";
}

}  // namespace

std::string PdfDocument(const std::vector<PdfPage>& pages, const PdfInfo& info) {
  // Objects: 1 catalogue, 2 page tree, 3 information, then per page its
  // page, its content and its image.
  Writer w;
  // The comment line of bytes above 7Fh marks the file as binary for programs that would otherwise
  // treat it as text.
  w.out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  w.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Pages are objects 4, 7, 10 and so on; this must agree with `number` in the loop below.
    kids += (i ? " " : "") + std::to_string(4 + 3 * i) + " 0 R";
  }
  w.Object(2,
           "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  std::string about =
      "<< /Producer " + TextString(info.creator.empty() ? "zentavio" : info.creator);
  if (!info.title.empty()) about += " /Title " + TextString(info.title);
  if (!info.creator.empty()) about += " /Creator " + TextString(info.creator);
  if (!info.creationDate.empty()) about += " /CreationDate " + TextString(info.creationDate);
  w.Object(3, about + " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfPage& page = pages[i];
    const int number = static_cast<int>(4 + 3 * i);
    std::string resources = "<< >>";
    std::string content;
    if (page.image) {
      resources = "<< /XObject << /Im " + std::to_string(number + 2) + " 0 R >> >>";
      // An image is drawn in a unit square, so the matrix scales it to its shown size and moves
      // its lower left corner to x, y. q and Q keep that matrix from outlasting the image.
      content = "q " + Number(page.image->shownWidth) + " 0 0 " + Number(page.image->shownHeight) +
                " " + Number(page.image->x) + " " + Number(page.image->y) + " cm /Im Do Q";
    }
    w.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(page.width) + " " +
                         Number(page.height) + "] /Resources " + resources + " /Contents " +
                         std::to_string(number + 1) + " 0 R >>");
    w.Stream(number + 1, "", content);
    if (page.image) {
      w.Stream(number + 2, ImageDictionary(*page.image), Flate(page.image->rows));
    } else {
      // A blank page still fills its third number, which keeps the numbering by threes and leaves
      // no gap in the table.
      w.Object(number + 2, "null");
    }
  }
  // Taken before the table is appended, since startxref must give the position of the word "xref".
  const std::size_t xref = w.out.size();
  // The size includes entry 0, the head of the free list. Each entry is exactly 20 bytes, the
  // space before the line break included, because readers find entries by multiplication.
  w.out += "xref\n0 " + std::to_string(w.offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : w.offsets) w.out += Padded(offset, 10) + " 00000 n \n";
  w.out += "trailer\n<< /Size " + std::to_string(w.offsets.size() + 1) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return w.out;
}

std::string PicturePdf(const ScreenView& view, const PdfInfo& info) {
  // Two pixels a byte, the left one high.
  const int width = view.width, height = view.height;
  std::string rows;
  rows.reserve(static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = view.Row(y);
    for (int x = 0; x < width; x += 2) {
      // Pixels 3 and 10 make the byte 3Ah. With an odd width the last byte's low half is 0, as
      // each row must end on a whole byte.
      const int right = x + 1 < width ? row[x + 1] & 15 : 0;
      rows.push_back(static_cast<char>((row[x] & 15) << 4 | right));
    }
  }
  // A pixel is 1/64 inch (1.125 points); the picture stands on whole
  // pixels from the page's top left corner, so that a reader drawing at 64
  // dots an inch (or a multiple) puts each pixel on its own dots. A
  // thousandth of a point inside its edges, for readers that round an
  // image's far edge up.
  constexpr long kPixel = 1125;
  const long shownWidth = width * kPixel, shownHeight = height * kPixel;
  // The page lies on its side, so kA4Height is its width. Dividing and multiplying rounds the
  // margin down to whole pixels: 640 pixels take 720000, leaving 60945 a side, which becomes 54
  // pixels or 60750.
  const long left = (kA4Height - shownWidth) / 2 / kPixel * kPixel;
  const long top = (kA4Width - shownHeight) / 2 / kPixel * kPixel;
  PdfImage image;
  image.width = width;
  image.height = height;
  image.bitsPerSample = 4;
  // This is a view of the local string, which therefore has to live until PdfDocument has
  // returned.
  image.rows = rows;
  image.palette.assign(view.palette->begin(), view.palette->end());
  image.x = left + 1;
  // PDF measures upwards from the bottom edge, so the top margin and the height are taken from the
  // page height.
  image.y = kA4Width - top - shownHeight + 1;
  // One thousandth comes off each side, to match the 1 added to x and y.
  image.shownWidth = shownWidth - 2;
  image.shownHeight = shownHeight - 2;
  return PdfDocument({PdfPage{kA4Height, kA4Width, image}}, info);
}

std::string PdfDate(long long unixTime) {
  // In universal time: a reader shows it in its own zone.
  const std::time_t time = static_cast<std::time_t>(unixTime);
  const std::tm* t = std::gmtime(&time);
  // A year that gmtime cannot represent gives an empty date, and PdfDocument then leaves the entry
  // out.
  if (!t) return "";
  auto two = [](int v) { return Padded(static_cast<unsigned long>(v), 2); };
  // tm_year counts from 1900 and tm_mon from 0, so time 0 gives "D:19700101000000Z".
  return "D:" + Padded(static_cast<unsigned long>(t->tm_year + 1900), 4) + two(t->tm_mon + 1) +
         two(t->tm_mday) + two(t->tm_hour) + two(t->tm_min) + two(t->tm_sec) + "Z";
}

}  // namespace platform
