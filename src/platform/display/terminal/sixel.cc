#include "platform/display/terminal/sixel.h"

#include <dlfcn.h>
#include <sixel.h>

#include "platform/display/terminal/scaled.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// libsixel is opened only when a sixel image is first made: most runs never
// show one, and linking it costs every run its loading.
struct SixelFunctions {
  decltype(&sixel_output_new) outputNew;
  decltype(&sixel_output_unref) outputUnref;
  decltype(&sixel_output_set_8bit_availability) outputSet8bit;
  decltype(&sixel_dither_new) ditherNew;
  decltype(&sixel_dither_unref) ditherUnref;
  decltype(&sixel_dither_set_palette) ditherSetPalette;
  decltype(&sixel_dither_set_optimize_palette) ditherSetOptimize;
  decltype(&sixel_dither_set_pixelformat) ditherSetPixelformat;
  decltype(&sixel_encode) encode;
};

template <class F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

bool ResolveAll(void* library, SixelFunctions& f) {
  return Resolve(library, "sixel_output_new", f.outputNew) &&
         Resolve(library, "sixel_output_unref", f.outputUnref) &&
         Resolve(library, "sixel_output_set_8bit_availability", f.outputSet8bit) &&
         Resolve(library, "sixel_dither_new", f.ditherNew) &&
         Resolve(library, "sixel_dither_unref", f.ditherUnref) &&
         Resolve(library, "sixel_dither_set_palette", f.ditherSetPalette) &&
         Resolve(library, "sixel_dither_set_optimize_palette", f.ditherSetOptimize) &&
         Resolve(library, "sixel_dither_set_pixelformat", f.ditherSetPixelformat) &&
         Resolve(library, "sixel_encode", f.encode);
}

struct SixelLibraryState {
  bool tried = false;
  bool loaded = false;
  SixelFunctions functions{};
};
SixelLibraryState sixelLibrary;

const SixelFunctions* Sixel() {
  SixelLibraryState& s = sixelLibrary;
  if (!s.tried) {
    s.tried = true;
    void* library = dlopen("libsixel.so.1", RTLD_NOW | RTLD_LOCAL);
    s.loaded = library && ResolveAll(library, s.functions);
    if (library && !s.loaded) dlclose(library);
    dlerror();  // a missing libsixel makes no image, like a failed encoding
  }
  return s.loaded ? &s.functions : nullptr;
}

int Append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

}  // namespace

bool SixelAvailable() {
  return Sixel() != nullptr;
}

std::string SixelImage(std::span<const std::uint8_t> pixels, int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height)
    return {};
  const SixelFunctions* sixel = Sixel();
  if (!sixel) return {};
  std::vector<std::uint8_t> scaled = ScaledPixels(pixels, width, height, scale);
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = kPalette[i][c];

  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  bool ok = SIXEL_SUCCEEDED(sixel->outputNew(&output, Append, &out, nullptr)) &&
            SIXEL_SUCCEEDED(sixel->ditherNew(&dither, 16, nullptr));
  if (ok) {
    sixel->outputSet8bit(output, 0);  // ESC P and ESC \, not C1 bytes
    sixel->ditherSetPalette(dither, palette);
    // The registers are the palette indices, every one defined.
    sixel->ditherSetOptimize(dither, 1);
    sixel->ditherSetPixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    ok = SIXEL_SUCCEEDED(
        sixel->encode(scaled.data(), width * scale, height * scale, 8, dither, output));
  }
  if (dither) sixel->ditherUnref(dither);
  if (output) sixel->outputUnref(output);
  if (!ok) out.clear();
  return out;
}

}  // namespace platform
