/*
 * Shows the in-memory screen in an SDL window and turns SDL's events into key bytes. All state
 * sits in `win`; without a window the public functions do nothing, so callers need not know
 * whether there is a display. Events go from Poll to Handle, which pushes keys or marks the
 * picture exposed, and Refresh then draws if the screen changed or the window needs it. SDL calls
 * are made in the default floating-point environment, while Handle runs outside it.
 */
#include "platform/window.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sdl.h"

namespace platform {
namespace {

constexpr int kDefaultScale = 2;
constexpr int kMaxScale = 16;
constexpr auto kRefreshInterval = std::chrono::milliseconds(16);

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool videoStarted = false;
  bool exposed = false;  // the window needs the picture again
  std::chrono::steady_clock::time_point lastRefresh{};
};
WindowState win;

bool DisplayWanted() {
  const char* mode = std::getenv("ZENTAVIO_DISPLAY");
  if (mode && std::strcmp(mode, "none") == 0) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

// ZENTAVIO_SCALE=N as given; by default 2, or 1 when twice the screen does
// not fit the desktop.
int Scale() {
  const char* text = std::getenv("ZENTAVIO_SCALE");
  if (text && *text) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 16; "3x" or "0" is ignored and the default
    // applies.
    if (*end == '\0' && n >= 1 && n <= kMaxScale) return static_cast<int>(n);
  }
  SDL_Rect usable;
  // If the desktop's size cannot be had, the default scale of 2 stands.
  if (Sdl()->GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < kScreenWidth * kDefaultScale || usable.h < kScreenHeight * kDefaultScale))
    return 1;
  return kDefaultScale;
}

// Takes things down in the reverse order of their creation. Create may have stopped halfway, so
// each handle is tested, and clearing them makes a second call harmless.
void Destroy() {
  if (win.texture) Sdl()->DestroyTexture(win.texture);
  if (win.renderer) Sdl()->DestroyRenderer(win.renderer);
  if (win.window) Sdl()->DestroyWindow(win.window);
  win.texture = nullptr;
  win.renderer = nullptr;
  win.window = nullptr;
}

bool Create() {
  if (!Sdl()) return false;  // no SDL library: as with no display
  if (!win.videoStarted) {
    // The run-time system owns the signals.
    Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a Wayland display, do not let SDL try one (and complain).
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Hints must be set before the video subsystem starts, which is when the driver is chosen.
    if (!wayland || !*wayland) Sdl()->SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (Sdl()->InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    win.videoStarted = true;
  }
  const int scale = Scale();
  // Set ahead of the texture, which takes its scaling quality when it is created; enlarged pixels
  // then keep hard edges.
  Sdl()->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  win.window =
      Sdl()->CreateWindow("Zentavio", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!win.window) return false;
  win.renderer = Sdl()->CreateRenderer(win.window, -1, 0);
  // Falls back to drawing in software when no default renderer can be made.
  if (!win.renderer) win.renderer = Sdl()->CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!win.renderer) return false;
  // Letterboxed when the window is resized to another shape.
  Sdl()->RenderSetLogicalSize(win.renderer, kScreenWidth, kScreenHeight);
  win.texture = Sdl()->CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  // A false return leaves the window and renderer standing; OpenWindow clears them away.
  if (!win.texture) return false;
  // Handle gets printable characters from text input events, which arrive only while text input is
  // on.
  Sdl()->StartTextInput();
  return true;
}

void Upload() {
  void* target;
  int pitch;
  // The texture keeps its old picture when it cannot be locked.
  if (Sdl()->LockTexture(win.texture, nullptr, &target, &pitch) != 0) return;
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xFF000000u | kPalette[i][0] << 16 | kPalette[i][1] << 8 | kPalette[i][2];
  for (int y = 0; y < kScreenHeight; ++y) {
    // The pitch is in bytes and may be more than four times the width, so each row's start is
    // computed from it.
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<char*>(target) + y * pitch);
    const std::uint8_t* in = &screen.pixels[y * kScreenWidth];
    // The mask keeps the index within the 16 colours whatever the screen byte holds.
    for (int x = 0; x < kScreenWidth; ++x) out[x] = colours[in[x] & 15];
  }
  Sdl()->UnlockTexture(win.texture);
}

// Without `upload` the texture's last picture is drawn again, which is enough for a window that
// was merely uncovered. Clearing to black also paints the bars beside a letterboxed picture.
void Present(bool upload) {
  DefaultFpEnv scope;
  if (upload) Upload();
  Sdl()->SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  Sdl()->RenderClear(win.renderer);
  Sdl()->RenderCopy(win.renderer, win.texture, nullptr, nullptr);
  Sdl()->RenderPresent(win.renderer);
}

void Refresh() {
  bool upload = screen.changed;
  if (upload || win.exposed) Present(upload);
  screen.changed = false;
  win.exposed = false;
  // The time is noted even when nothing needed drawing, so the interval runs from the last look at
  // the screen.
  win.lastRefresh = std::chrono::steady_clock::now();
}

// The PC scan code of a key that arrives as 0 and a code, or 0.
unsigned char ExtendedCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return 0x48;
    case SDLK_DOWN:
      return 0x50;
    case SDLK_LEFT:
      return 0x4B;
    case SDLK_RIGHT:
      return 0x4D;
    case SDLK_HOME:
      return 0x47;
    case SDLK_END:
      return 0x4F;
    case SDLK_PAGEUP:
      return 0x49;
    case SDLK_PAGEDOWN:
      return 0x51;
    case SDLK_INSERT:
      return 0x52;
    case SDLK_DELETE:
      return 0x53;
    default:
      break;
  }
  // The codes run on from F1 at 0x3B to F10 at 0x44.
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<unsigned char>(0x3B + (key - SDLK_F1));
  return 0;
}

// The byte of a control key, or 0.
unsigned char ControlCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x0D;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    default:
      return 0;
  }
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      EndProgram(0);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) EndProgram(0);
      win.exposed = true;  // shown, resized, uncovered: draw it again
      break;
    case SDL_TEXTINPUT:
      // Printable characters as typed, with their case.
      for (const char* p = e.text.text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The text is UTF-8; bytes outside printable ASCII are dropped here, so an accented letter
        // pushes nothing.
        if (c >= 0x20 && c < 0x7F) PushKey(c);
      }
      break;
    case SDL_KEYDOWN:
      // Printable keys match neither table and are left to the text event, which keeps them from
      // being entered twice.
      if (unsigned char c = ControlCode(e.key.keysym.sym)) {
        PushKey(c);
      } else if (unsigned char code = ExtendedCode(e.key.keysym.sym)) {
        // The zero must go first, as it announces that a scan code follows.
        PushKey(0);
        PushKey(code);
      }
      break;
    default:
      break;
  }
}

bool Poll(SDL_Event& e) {
  return InDefaultFpEnv([&] { return Sdl()->PollEvent(&e) == 1; });
}

}  // namespace

void OpenWindow() {
  if (win.window || !DisplayWanted()) return;
  bool ok = InDefaultFpEnv([] { return Create(); });
  if (!ok) {
    // `videoStarted` survives this, so a later attempt does not start the video subsystem twice.
    InDefaultFpEnv([] { Destroy(); });
    return;  // headless: the screen lives on in memory only
  }
  // Makes the first pump draw the picture even if the screen has not changed.
  win.exposed = true;
}

void CloseWindow() {
  if (!win.window) return;
  InDefaultFpEnv([] {
    Destroy();
    Sdl()->QuitSubSystem(SDL_INIT_VIDEO);  // the speaker may still use SDL's audio
  });
  // The next OpenWindow has to start the video subsystem again.
  win.videoStarted = false;
}

bool WindowOpen() {
  return win.window != nullptr;
}

void PumpWindow() {
  if (!win.window) return;
  SDL_Event e;
  while (Poll(e)) Handle(e);
  // Drawn after the queue is empty, so a burst of resize events costs one picture. A changed
  // screen alone does not cause drawing here.
  if (win.exposed) Refresh();
}

void WaitWindow(int milliseconds) {
  if (!win.window) return;
  // Brings the picture up to date before the wait, during which nothing is drawn.
  RefreshWindow(true);
  SDL_Event e;
  // The wait takes one event off the queue, so it is handled here and PumpWindow takes the rest.
  if (InDefaultFpEnv([&] { return Sdl()->WaitEventTimeout(&e, milliseconds) == 1; })) Handle(e);
  PumpWindow();
}

void RefreshWindow(bool now) {
  if (!win.window) return;
  // A call that comes too early returns without looking at events either, which keeps frequent
  // calls cheap.
  if (!now && std::chrono::steady_clock::now() - win.lastRefresh < kRefreshInterval) return;
  SDL_Event e;
  while (Poll(e)) Handle(e);
  Refresh();
}

}  // namespace platform
