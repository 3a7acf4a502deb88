#include "platform/screen/screenimage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/files/replacefile.h"
#include "platform/pdf/pdf.h"
#include "platform/picture/png.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// The extension decides; PNG unless it is .pdf.
bool IsPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".pdf";
}

}  // namespace

bool WriteScreenImage(const std::string& path, std::string& error) {
  // Whole in memory first: what is at `path` is replaced only by a complete
  // image, and a failure says why in the system's words.
  std::string image;
  if (IsPdf(path)) {
    PdfInfo about{screen.dataName, screen.dataTime >= 0 ? PdfDate(screen.dataTime) : "",
                  ProgramName()};
    image = PicturePdf(ViewScreen(), about);
    return ReplaceFile(path, image, error);
  }
  char message[200] = "";
  if (!EncodePng(ViewScreen(), &image, message, sizeof message)) {
    error = message;
    return false;
  }
  return ReplaceFile(path, image, error);
}

std::string WriteScreenImageIfAsked() {
  const char* path = std::getenv("ZENTAVIO_SCREEN");
  if (!path || !*path) return {};
  std::string error;
  if (WriteScreenImage(path, error)) return path;
  std::string text = "cannot write the screen image ";
  text += path;
  text += ": ";
  text += error;
  Warn(text);
  return {};
}

}  // namespace platform
