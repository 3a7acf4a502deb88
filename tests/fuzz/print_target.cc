// zentaprint's input: any bytes as a printer job, laid out on A4 (or Letter
// when the first byte is odd) and written as PDF and PNG. A crash, a hang, a
// sanitizer report or a broken bound is a fault.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "printout/printout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(bytes), size);
  const auto paper = size > 0 && bytes[0] % 2 ? printout::Paper::kLetter : printout::Paper::kA4;
  const printout::Printout pages = printout::Render(job, paper);
  if (pages.pages.size() > static_cast<std::size_t>(printout::kMaxPages)) {
    std::fprintf(stderr, "print fault: %zu pages\n", pages.pages.size());
    std::abort();
  }
  // One warning for each kind: no two alike.
  std::set<std::string> kinds;
  for (const std::string& w : pages.warnings) {
    if (!kinds.insert(w.substr(w.find(':'))).second) {
      std::fprintf(stderr, "print fault: warned twice: %s\n", w.c_str());
      std::abort();
    }
  }
  // The documents of a few pages (more only cost time).
  if (pages.pages.size() <= 2) {
    const std::string pdf = printout::PrintoutPdf(pages, "fuzz");
    const std::string png = printout::PagePng(pages, 0);
    if (pdf.compare(0, 9, "%PDF-1.4\n") != 0 || pdf.size() < 100 || png.size() < 60) {
      std::fprintf(stderr, "print fault: a document without its start\n");
      std::abort();
    }
  }
  return 0;
}
