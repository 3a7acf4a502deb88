#include "platform/display/window/window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/console/settings.h"
#include "platform/display/backend.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/sdl/sdl.h"
#include "platform/text/encoding.h"

// Last: the X headers' macros (None, Bool, Status) must not meet the others.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace platform {
namespace {

constexpr auto kRefreshInterval = std::chrono::milliseconds(16);

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // From the first window to the end of the run: the display connection
  // stays open in text mode, so that a window opens again at once (a server
  // whose last client leaves resets, and refuses connections meanwhile).
  bool videoStarted = false;
  bool videoFailed = false;  // no display to be had: not tried again
  // Another client destroyed the window, or the display went away: SDL's
  // video is not called again, not even to tear it down.
  bool lost = false;
  // Inside our own building or tearing down of a window: an X error there
  // does not end the run.
  int ownCalls = 0;
  bool exposed = false;  // the window needs the picture again
  ScreenView picture;    // the one it was last given to show
  std::chrono::steady_clock::time_point lastRefresh{};
};
WindowState win;

// Building or tearing down a window.
template <class F>
decltype(auto) OwnCall(F&& f) {
  ++win.ownCalls;
  struct Done {
    ~Done() { --win.ownCalls; }
  } done;
  return std::forward<F>(f)();
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handlers end the process (status 1, a report on the standard
// error) when another client destroys the window or the server goes away.
// Ours end the run as closing the window does. libX11 is the one SDL uses.
struct XState {
  void* library = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
  // libX11 1.7 on; declared here for older headers.
  void (*setIOErrorExitHandler)(Display*, void (*)(Display*, void*), void*) = nullptr;
  bool installed = false;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIOError = nullptr;
  Display* display = nullptr;
  Window window = 0;       // the X window of the open window, or 0
  bool mayReturn = false;  // an I/O error handler may return on `display`
};
XState x11;

int OnXError(Display* display, XErrorEvent* e) {
  if (win.ownCalls > 0) return 0;  // the window fails or goes anyway
  if (x11.window != 0 && e->resourceid == x11.window) {
    win.lost = true;
    EndOfDisplay();
  }
  return x11.previousError ? x11.previousError(display, e) : 0;
}

int OnXIOError(Display*) {
  win.lost = true;
  // Xlib goes on with a dead connection; so does the teardown.
  if (win.ownCalls > 0 && x11.mayReturn) return 0;
  EndOfDisplay();  // never back into Xlib, which would end the process
}

void GoOnAfterIOError(Display*, void*) {}

void InstallXHandlers() {
  if (!x11.library) {
    x11.library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11.library) {
      dlerror();
      return;
    }
    x11.setErrorHandler =
        reinterpret_cast<decltype(x11.setErrorHandler)>(dlsym(x11.library, "XSetErrorHandler"));
    x11.setIOErrorHandler =
        reinterpret_cast<decltype(x11.setIOErrorHandler)>(dlsym(x11.library, "XSetIOErrorHandler"));
    x11.setIOErrorExitHandler = reinterpret_cast<decltype(x11.setIOErrorExitHandler)>(
        dlsym(x11.library, "XSetIOErrorExitHandler"));
    dlerror();
  }
  if (x11.installed || !x11.setErrorHandler || !x11.setIOErrorHandler) return;
  // Before SDL starts: SDL's own handler passes the errors it does not
  // expect on to the one it found, and puts that one back when it stops.
  x11.previousError = x11.setErrorHandler(OnXError);
  x11.previousIOError = x11.setIOErrorHandler(OnXIOError);
  x11.installed = true;
}

void RemoveXHandlers() {
  if (!x11.installed) return;
  x11.setErrorHandler(x11.previousError);
  x11.setIOErrorHandler(x11.previousIOError);
  x11.installed = false;
  x11.display = nullptr;
  x11.window = 0;
  x11.mayReturn = false;
}

// The X window behind the SDL window, for telling its errors apart.
void NoteXWindow() {
  if (!x11.installed) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Sdl()->GetWindowWMInfo(win.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  x11.window = info.info.x11.window;
  if (info.info.x11.display != x11.display) {
    x11.display = info.info.x11.display;
    x11.mayReturn = false;
    if (x11.setIOErrorExitHandler) {
      x11.setIOErrorExitHandler(x11.display, GoOnAfterIOError, nullptr);
      x11.mayReturn = true;
    }
  }
}

void ForgetXWindow() {
  x11.window = 0;
}
#else
void InstallXHandlers() {}
void RemoveXHandlers() {}
void NoteXWindow() {}
void ForgetXWindow() {}
#endif

// The file's name, and the one key a newcomer needs, in the title bar.
std::string WindowTitle() {
  std::string title = "Zentavio";
  const std::string_view shown = display.title;
  auto name = SjisToUtf8(shown.substr(shown.find_last_of('/') + 1));
  if (name && !name->empty()) title = *name + " - " + title;
  return title + " (H: 印刷 / print)";
}

bool DisplayThere() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The largest scale at which the window fits the desktop, or 0 when the
// desktop's size is not known.
int FittingScale() {
  SDL_Rect usable;
  if (Sdl()->GetDisplayUsableBounds(0, &usable) != 0) return 0;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

// The scale asked for, but no larger than the desktop fits; by default 2,
// or 1 when twice the screen does not fit.
int Scale() {
  const int fits = FittingScale();
  return WindowScale(fits);
}

// The window's objects, without a call into SDL.
void Forget() {
  win.texture = nullptr;
  win.renderer = nullptr;
  win.window = nullptr;
  ForgetXWindow();
}

void Destroy() {
  if (win.texture) Sdl()->DestroyTexture(win.texture);
  if (win.renderer) Sdl()->DestroyRenderer(win.renderer);
  if (win.window) Sdl()->DestroyWindow(win.window);
  Forget();
}

// At the end of the run, before the screen's own end: the window and SDL's
// video go, unless they are dead already.
void EndVideo() {
  if (!win.videoStarted) return;
  win.videoStarted = false;
  if (win.lost) {
    Forget();  // not a call more into SDL or Xlib, which may be under us
    return;
  }
  OwnCall([] {
    Destroy();
    Sdl()->QuitSubSystem(SDL_INIT_VIDEO);  // the speaker may still use SDL's audio
  });
  RemoveXHandlers();
}

// A driver that shows a window to the user; SDL falls back to others
// (offscreen, dummy) when the display named is not there, and a run would
// wait for keys from a window nobody sees.
bool OnScreen(const char* driver) {
  return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool StartVideo() {
  // The run-time system owns the signals.
  Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the displays named, in SDL's own order; without a Wayland display,
  // SDL does not try one (and complain).
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const bool hasWayland = wayland && *wayland, hasX11 = x11 && *x11;
  Sdl()->SetHint(SDL_HINT_VIDEODRIVER, hasWayland && hasX11 ? "x11,wayland"
                                       : hasWayland         ? "wayland"
                                                            : "x11");
  InstallXHandlers();
  if (Sdl()->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    RemoveXHandlers();
    return false;
  }
  const char* driver = Sdl()->GetCurrentVideoDriver();
  if (!OnScreen(driver)) {
    Sdl()->QuitSubSystem(SDL_INIT_VIDEO);
    RemoveXHandlers();
    return false;
  }
  if (std::strcmp(driver, "x11") != 0) RemoveXHandlers();
  win.videoStarted = true;
  AddExitHook(EndVideo);
  return true;
}

bool Create() {
  if (!Sdl() || win.videoFailed) return false;  // no SDL library: as with no display
  if (!win.videoStarted && !StartVideo()) {
    win.videoFailed = true;
    return false;
  }
  const int scale = Scale();
  Sdl()->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL's own renderer on the window's framebuffer in shared memory: a
  // 640x480 picture scaled by a whole factor needs no OpenGL, whose drivers
  // would take some 90 MB and a tenth of a second to load.
  Sdl()->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Hidden and untitled until the renderer is there.
  win.window = Sdl()->CreateWindow(nullptr, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * scale, kScreenHeight * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!win.window) return false;
  win.renderer = Sdl()->CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  // Where the video driver has no framebuffer of its own (SDL's Wayland),
  // the accelerated renderer; SDL may then replace the window by another,
  // and only the second is shown.
  if (!win.renderer) win.renderer = Sdl()->CreateRenderer(win.window, -1, 0);
  if (!win.renderer) return false;
  // Letterboxed when the window is resized to another shape.
  Sdl()->RenderSetLogicalSize(win.renderer, kScreenWidth, kScreenHeight);
  win.texture = Sdl()->CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!win.texture) return false;
  Sdl()->SetWindowTitle(win.window, WindowTitle().c_str());
  Sdl()->ShowWindow(win.window);
  NoteXWindow();
  Sdl()->StartTextInput();
  return true;
}

void Upload() {
  const ScreenView& view = win.picture;
  if (view.Empty()) return;
  void* target;
  int pitch;
  if (Sdl()->LockTexture(win.texture, nullptr, &target, &pitch) != 0) return;
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = 0xFF000000u | (*view.palette)[i][0] << 16 | (*view.palette)[i][1] << 8 |
                 (*view.palette)[i][2];
  const int width = std::min(view.width, kScreenWidth),
            height = std::min(view.height, kScreenHeight);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<char*>(target) + y * pitch);
    const std::uint8_t* in = view.Row(y);
    for (int x = 0; x < width; ++x) out[x] = colours[in[x] & 15];
  }
  Sdl()->UnlockTexture(win.texture);
}

void Present(bool upload) {
  if (upload) Upload();
  Sdl()->SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  Sdl()->RenderClear(win.renderer);
  Sdl()->RenderCopy(win.renderer, win.texture, nullptr, nullptr);
  Sdl()->RenderPresent(win.renderer);
}

void Redraw() {
  bool upload = TakeScreenChanges();
  if (upload || win.exposed) Present(upload);
  win.exposed = false;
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
      EndOfDisplay();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) EndOfDisplay();
      win.exposed = true;  // shown, resized, uncovered: draw it again
      break;
    case SDL_TEXTINPUT:
      // Printable characters as typed, with their case.
      for (const char* p = e.text.text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7F) DisplayKey(c);
      }
      break;
    case SDL_KEYDOWN:
      if (unsigned char c = ControlCode(e.key.keysym.sym)) {
        DisplayKey(c);
      } else if (unsigned char code = ExtendedCode(e.key.keysym.sym)) {
        DisplayKey(0);
        DisplayKey(code);
      }
      break;
    default:
      break;
  }
}

bool Poll(SDL_Event& e) {
  return Sdl()->PollEvent(&e) == 1;
}

}  // namespace

void OpenWindow() {
  RequestedScale();  // looked at with or without a display: a bad value is always told
  if (win.window || win.lost || !DisplayThere()) return;
  bool ok = OwnCall([] { return Create(); });
  if (win.lost) {
    Forget();  // the display went away meanwhile
    return;
  }
  if (!ok) {
    OwnCall([] { Destroy(); });
    return;  // headless: the screen lives on in memory only
  }
  win.exposed = true;
}

void CloseWindow() {
  if (!win.window) return;
  if (win.lost) {
    Forget();
    return;
  }
  OwnCall([] {
    Destroy();
    // What the window still had to say goes with it: SDL's video, and its
    // queue, stay for the next window.
    Sdl()->FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  });
}

bool WindowOpen() {
  return win.window != nullptr;
}

void PumpWindow() {
  if (!win.window) return;
  SDL_Event e;
  while (Poll(e)) Handle(e);
  if (win.exposed) Redraw();
}

void WaitWindow(int milliseconds) {
  if (!win.window) return;
  RefreshWindow(true);
  SDL_Event e;
  if (Sdl()->WaitEventTimeout(&e, milliseconds) == 1) Handle(e);
  PumpWindow();
}

void RefreshWindow(bool now) {
  if (!win.window) return;
  if (!now && std::chrono::steady_clock::now() - win.lastRefresh < kRefreshInterval) return;
  SDL_Event e;
  while (Poll(e)) Handle(e);
  Redraw();
}

namespace {

class WindowBackend final : public DisplayInterface {
 public:
  bool Open() override {
    OpenWindow();
    return WindowOpen();
  }
  // The window is up to date within a refresh interval; at the end it goes,
  // and one that another client destroyed must not be drawn on.
  void Show(const ScreenView& view, Refresh when) override {
    win.picture = view;
    if (when != Refresh::kLast) RefreshWindow(when == Refresh::kNow);
  }
  void Close() override { CloseWindow(); }
  bool HasKeys() const override { return WindowOpen(); }
  void Pump() override { PumpWindow(); }
  void Wait(int milliseconds) override { WaitWindow(milliseconds); }
};

}  // namespace

DisplayInterface& WindowDisplay() {
  static WindowBackend backend;
  return backend;
}

}  // namespace platform
