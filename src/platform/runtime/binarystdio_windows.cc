// Linked into every program: the standard handles take bytes as they are.
// The C runtime's text mode would turn the program's CR LF into CR CR LF,
// end scripted keys at a byte 1Ah and drop the CR of Enter.
#include <fcntl.h>
#include <io.h>

namespace {

struct BinaryStandardHandles {
  BinaryStandardHandles() {
    for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
  }
};
const BinaryStandardHandles binaryStandardHandles;

}  // namespace
