// A zlib stream of equal-sized rows of an enlarged picture, where each row
// comes several times over: a repeat is one match of the row before, and a
// new row is matched against the row before it and against runs of a byte,
// in deflate's fixed codes. Far cheaper than a compressor's search, and the
// repeats cost next to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class RowDeflater {
 public:
  // `rowSize` bytes a row, at most deflate's window (32 KB).
  explicit RowDeflater(size_t rowSize);
  // The row, `times` times one after another.
  void AddRow(const std::uint8_t* row, int times);
  // The stream: its header, the rows, the checksum.
  std::string Finish();

 private:
  void Put(std::uint32_t value, int count);
  void Literal(std::uint8_t byte);
  void Match(size_t length, size_t distance);

  size_t rowSize_;
  bool first_ = true;
  std::string out_;
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::uint32_t adler_ = 1;
  std::string previous_;  // the row before
};

}  // namespace platform
