/*
 * Renders printer bytes into pages on the paper chosen by the environment, then turns those pages
 * into a PDF.
 */
#include "zentavio/printerpdf.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/settings.h"
#include "printout/printout.h"

namespace zentavio {

std::string PrinterPdf(std::string_view bytes, std::vector<std::string>& warnings) {
  printout::Paper paper = printout::Paper::kA4;
  const char* setting = std::getenv("ZENTAVIO_PAPER");
  // Unset or empty keeps A4 silently; "LETTER" matches no accepted spelling, so it warns and stays
  // A4.
  if (setting && (!std::strcmp(setting, "letter") || !std::strcmp(setting, "Letter"))) {
    paper = printout::Paper::kLetter;
  } else if (setting && *setting && std::strcmp(setting, "a4") && std::strcmp(setting, "A4")) {
    platform::WarnSetting("ZENTAVIO_PAPER", setting, "is not a4 or letter", "a4");
  }
  printout::Printout pages = printout::Render(bytes, paper);
  // Replaces whatever the caller's vector held.
  warnings = std::move(pages.warnings);
  return printout::PrintoutPdf(pages, "");
}

}  // namespace zentavio
