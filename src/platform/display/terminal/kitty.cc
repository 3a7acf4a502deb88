/*
 * Turns a screen view into the escape sequences of the kitty graphics protocol: a PNG, encoded as
 * base64 and cut into chunks. The text is returned for the caller to send, and is empty when no
 * PNG could be made.
 */
#include "platform/display/terminal/kitty.h"

#include "platform/picture/png.h"

namespace platform {
namespace {

// The protocol's largest chunk of base64 text.
constexpr size_t kChunk = 4096;

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Filling with '=' first leaves the padding in
  // place wherever the tail below writes no digit.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* to = out.data();
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3, to += 4) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    to[0] = kDigits[v >> 18];
    to[1] = kDigits[(v >> 12) & 63];
    to[2] = kDigits[(v >> 6) & 63];
    to[3] = kDigits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    to[0] = kDigits[(v >> 18) & 63];
    to[1] = kDigits[(v >> 12) & 63];
    if (i + 1 < bytes.size()) to[2] = kDigits[(v >> 6) & 63];
  }
  return out;
}

}  // namespace

std::string KittyImage(const ScreenView& view, int scale) {
  std::string png = ScaledPalettePng(view, scale);
  if (png.empty()) return {};
  std::string data = Base64(png);
  std::string out;
  // 10000 characters go out as 4096, 4096 and 1808. Only the first chunk carries the image's
  // settings, and m=0 marks the last.
  for (size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    bool last = at + kChunk >= data.size();
    out += "\x1b_G";
    if (at == 0) out += "a=T,f=100,i=1,q=2,C=1,";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace platform
