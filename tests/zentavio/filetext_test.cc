#include "zentavio/filetext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Every byte NextFileByte gives for `file` started with `choice`, read in
// blocks of `block` bytes (0: a byte at a time), and whether the end stays
// the end.
std::string AllBytes(const std::string& file, zentavio::EncodingChoice choice, bool& endStays,
                     std::size_t block) {
  std::string storage = file;
  std::FILE* stream =
      storage.empty() ? std::tmpfile() : fmemopen(storage.data(), storage.size(), "rb");
  EXPECT_NE(stream, nullptr);
  zentavio::FileText text;
  zentavio::StartFileText(text, stream, choice);
  if (block > 0) zentavio::ReadInBlocks(text, block);
  std::string bytes;
  for (int c; (c = zentavio::NextFileByte(text)) >= 0 && bytes.size() <= file.size();) {
    bytes.push_back(static_cast<char>(c));
  }
  endStays = zentavio::NextFileByte(text) == -1 && zentavio::NextFileByte(text) == -1;
  std::fclose(stream);
  return bytes;
}

std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The bytes after a mark, or after the bytes read to look for one, come
// straight from the file: whatever the start, the same bytes in the same order.
TEST(FileTextTest, EveryStartGivesTheFileBytesInOrderAndThenTheEnd) {
  const std::string texts[] = {
      "",
      "1",
      "12",
      "123",
      "\xEF",
      "\xEF\xBB",
      "\xEF\xBB\xBE",
      "\x82\xA0"
      "5",
      "' t\r\n75,125, 5 ' c\r\n1.25 3\x1A 4\r\n",
      std::string(5000, '7') + "\n8",
  };
  using zentavio::EncodingChoice;
  for (std::size_t block : {0, 1, 3, 4096}) {
    SCOPED_TRACE(block);
    for (const std::string& t : texts) {
      SCOPED_TRACE(testing::PrintToString(t.substr(0, 40)));
      bool endStays = false;
      for (EncodingChoice choice :
           {EncodingChoice::kSjis, EncodingChoice::kAuto, EncodingChoice::kUtf8}) {
        EXPECT_EQ(AllBytes(t, choice, endStays, block), t) << static_cast<int>(choice);
        EXPECT_TRUE(endStays);
      }
      EXPECT_EQ(AllBytes("\xEF\xBB\xBF" + t, EncodingChoice::kAuto, endStays, block), t);
      EXPECT_TRUE(endStays);
      EXPECT_EQ(AllBytes("\xEF\xBB\xBF" + t, EncodingChoice::kSjis, endStays, block),
                "\xEF\xBB\xBF" + t);
      EXPECT_TRUE(endStays);
      if (t.find_first_of("\x80\x82\xBB\xBE\xEF") == std::string::npos) {
        EXPECT_EQ(AllBytes(Utf16Le(t), EncodingChoice::kAuto, endStays, block), t);
        EXPECT_TRUE(endStays);
      }
    }
  }
}

// Read a byte at a time, a stream keeps what was not asked for.
TEST(FileTextTest, WithoutBlocksTheRestStaysInTheStream) {
  std::string storage = "' t\r\n12345";
  std::FILE* stream = fmemopen(storage.data(), storage.size(), "rb");
  ASSERT_NE(stream, nullptr);
  zentavio::FileText text;
  zentavio::StartFileText(text, stream, zentavio::EncodingChoice::kAuto);
  std::string bytes;
  for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<char>(zentavio::NextFileByte(text)));
  EXPECT_EQ(bytes, "' t\r\n1");
  EXPECT_EQ(std::getc(stream), '2');
  std::fclose(stream);
}

}  // namespace
