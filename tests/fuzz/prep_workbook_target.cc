// zentaprep's workbook reader on any bytes: as they come (a damaged zip
// archive), and as the worksheet of an otherwise sound workbook (XML
// past any spreadsheet's).
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prep_check.h"
#include "zentaprep/zentaprep.h"

namespace {

// Zip fields are little-endian: the signature 0x04034b50 comes out as the bytes 50 4B 03 04, "PK"
// and two more.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, unsigned long v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

// A zip archive of stored (uncompressed) entries.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Both parts grow together, since a directory record needs its entry's offset, yet the directory
  // must follow the last body.
  std::string zip, directory;
  for (const auto& [name, body] : entries) {
    // Computed from the real body, so a reader that verifies checksums still goes on to the fuzzed
    // XML.
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    const unsigned long offset = zip.size();
    Put32(zip, 0x04034b50);
    // Version 2.0, no flags, method 0 (stored), no time or date. Being stored, the entry has the
    // same size packed and unpacked.
    Put16(zip, 20), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0);
    Put32(zip, crc), Put32(zip, body.size()), Put32(zip, body.size());
    Put16(zip, static_cast<unsigned>(name.size())), Put16(zip, 0);
    zip += name + body;
    Put32(directory, 0x02014b50);
    Put16(directory, 20), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0);
    Put16(directory, 0), Put16(directory, 0);
    Put32(directory, crc), Put32(directory, body.size()), Put32(directory, body.size());
    Put16(directory, static_cast<unsigned>(name.size()));
    // No extra field, no comment, disk 0, no attributes; the last number leads back to the local
    // header.
    Put16(directory, 0), Put16(directory, 0), Put16(directory, 0), Put16(directory, 0);
    Put32(directory, 0), Put32(directory, offset);
    directory += name;
  }
  const unsigned long start = zip.size();
  zip += directory;
  // The end record tells a reader the number of entries and where the directory starts, so it is
  // written last.
  Put32(zip, 0x06054b50);
  Put16(zip, 0), Put16(zip, 0);
  Put16(zip, static_cast<unsigned>(entries.size())),
      Put16(zip, static_cast<unsigned>(entries.size()));
  Put32(zip, directory.size()), Put32(zip, start);
  Put16(zip, 0);
  return zip;
}

// r:id names the relationship rId1 in kRels, which leads to the fuzzed sheet; the two must agree.
const char kWorkbook[] =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";
const char kRels[] =
    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"x/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
// String 0 is plain; string 1 has a rich text run and a phonetic one.
const char kStrings[] = "<sst><si><t>w</t></si><si><r><t>mm</t></r><rPh><t>x</t></rPh></si></sst>";
// A cell's style is an index into cellXfs: 0 is general, 1 the custom date format 164, 2 the
// built-in date format 14. Fuzzed cells can thus ask for dates.
const char kStyles[] =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>"
    "</styleSheet>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A real archive starts with 'P', 0x50, which is even, so saved workbooks come here unchanged.
  if (size > 0 && data[0] % 2 == 0) {
    preptarget::Check(zentaprep::Convert(bytes, "fuzz.xlsx", {}));
    return 0;
  }
  // An odd first byte only selects this way and is dropped; empty input gives an empty worksheet.
  const std::string sheet(bytes.substr(size == 0 ? 0 : 1));
  const std::string book = Zip({{"xl/workbook.xml", kWorkbook},
                                {"xl/_rels/workbook.xml.rels", kRels},
                                {"xl/sharedStrings.xml", kStrings},
                                {"xl/styles.xml", kStyles},
                                {"xl/worksheets/sheet1.xml", sheet}});
  preptarget::Check(zentaprep::Convert(book, "fuzz.xlsx", {}));
  return 0;
}
