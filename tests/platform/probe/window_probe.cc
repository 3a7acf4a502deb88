// Runs under a virtual X server (xvfb-run): opens the window, compares
// screenshots with the screen, types keys into it and closes it. One line per
// check on the standard output; the exit status is 0 only when all passed and
// closing the window ended the run.
//
//   window_probe DIR   (DIR: a directory for the screenshots)
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef PROBE_HAS_X11
#include <X11/Xlib.h>
#endif

#include "platform/display/window/window.h"
#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenconsole.h"
#include "platform/sdl/sdl.h"

namespace {

struct ProbeState {
  std::string dir;
  std::string windowId;
  int failures = 0;
  bool closing = false;
};
ProbeState probe;

// The waits below end at what they wait for; their bound only matters when
// something is broken, and a loaded machine may take long for a moment's work.
using Clock = std::chrono::steady_clock;
Clock::time_point Deadline() {
  return Clock::now() + std::chrono::seconds(60);
}

void Say(const std::string& line) {
  [&] {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }();
}

void Report(bool ok, const std::string& what) {
  Say((ok ? "ok " : "FAIL ") + what);
  if (!ok) ++probe.failures;
}

std::string Capture(const std::string& command) {
  return [&] {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }();
}

bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

struct Rgb {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;  // 3 a pixel
  const std::uint8_t* At(int x, int y) const { return &bytes[(y * width + x) * 3]; }
};

Rgb ReadRgb(const std::string& path) {
  Rgb image;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    image.ok = false;
    return image;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bytes.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y)
    png_read_row(png, &image.bytes[static_cast<std::size_t>(y) * image.width * 3], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  image.ok = true;
  return image;
}

Rgb Screenshot() {
  const std::string path = probe.dir + "/shot.png";
  std::remove(path.c_str());
  if (!Shell("import -window " + probe.windowId + " png:" + path + " 2>/dev/null")) return {};
  return ReadRgb(path);
}

bool SameColour(const std::uint8_t* rgb, int index) {
  const auto& c = platform::kPalette[index];
  return rgb[0] == c[0] && rgb[1] == c[1] && rgb[2] == c[2];
}

// Every pixel of the shot is the screen's pixel at the whole scale.
std::string Compare(const Rgb& shot, int scale) {
  if (!shot.ok) return "no screenshot";
  if (shot.width != 640 * scale || shot.height != 480 * scale)
    return "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (!SameColour(shot.At(x, y), platform::ReadPixel(x / scale, y / scale)))
        return "differs at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

// The window shows the screen (events taken, refreshed).
void ExpectPicture(int scale, bool refresh, const std::string& what) {
  std::string problem;
  for (const auto deadline = Deadline(); Clock::now() < deadline;) {
    if (refresh) platform::RefreshWindow(true);
    problem = Compare(Screenshot(), scale);
    if (problem.empty()) break;
    platform::WaitWindow(50);
  }
  Report(problem.empty(), what + (problem.empty() ? "" : ": " + problem));
}

// The ids of the X windows titled "Zentavio", one a line.
std::string TitledWindows() {
  // No data file here: the title holds the program and the print key alone
  // (its Japanese reaches WM_NAME, which xdotool reads, in another form).
  return Capture("timeout 2 xdotool search --name '^Zentavio \\(H: .+ / print\\)$' 2>/dev/null");
}

// The X window of the title "Zentavio", found while the window takes its
// events; empty unless there is exactly one.
void FindWindow() {
  probe.windowId.clear();
  for (const auto deadline = Deadline(); Clock::now() < deadline && probe.windowId.empty();) {
    platform::WaitWindow(20);
    const std::string ids = TitledWindows();
    if (!ids.empty() && ids.find('\n') == ids.size() - 1)
      probe.windowId = ids.substr(0, ids.size() - 1);
  }
}

// Counts the top-level windows mapped while it watches: what a user sees
// appear on the desktop.
class MapWatch {
 public:
  MapWatch() {
#ifdef PROBE_HAS_X11
    [&] {
      display_ = XOpenDisplay(nullptr);
      if (!display_) return;
      XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
      XSync(display_, False);
    }();
#endif
  }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // The number of windows mapped so far, or -1 without a connection; the
  // watch ends.
  int Stop() {
    int mapped = -1;
#ifdef PROBE_HAS_X11
    [&] {
      if (!display_) return;
      XSync(display_, False);
      mapped = 0;
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapNotify) ++mapped;
      }
      XCloseDisplay(display_);
      display_ = nullptr;
    }();
#endif
    return mapped;
  }
  ~MapWatch() {
    Stop();
  }

 private:
#ifdef PROBE_HAS_X11
  Display* display_ = nullptr;
#endif
};

void Paint() {
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) platform::PlotPixel(x, y, 1);
  for (int c = 0; c < 16; ++c)
    for (int y = 200; y < 300; ++y)
      for (int x = 40 * c; x < 40 * c + 40; ++x) platform::PlotPixel(x, y, c);
  platform::SetLineStyle(0x00FF);
  platform::DrawLine(0, 0, 639, 479, 14);
  platform::SetLineStyle(0xFFFF);
  platform::DrawLine(639, 0, 0, 479, 15);
  platform::DrawEllipse(320, 100, 1, 1, 6);
  platform::DrawEllipse(330, 100, 2, 2, 6);
  platform::PlotPixel(0, 0, 12);
  platform::PlotPixel(639, 479, 12);
  for (char c : std::string("\x1b[2;3fZentavio \x90\xb3"))
    platform::ScreenConsoleByte(static_cast<unsigned char>(c));
}

void TypeKeys() {
  Shell("xdotool windowfocus --sync " + probe.windowId + " 2>/dev/null");
  bool sent = Shell(
      "xdotool type --delay 30 'aB5' && xdotool key --delay 30 Escape Return "
      "BackSpace Tab Up Down Left Right F1 F10 Home End Prior Next Insert Delete");
  const std::string want =
      std::string("aB5\x1b\r\b\t", 7) +
      std::string("\0\x48\0\x50\0\x4b\0\x4d\0\x3b\0\x44\0\x47\0\x4f\0\x49\0\x51\0\x52\0\x53", 24);
  std::string got;
  for (const auto deadline = Deadline(); Clock::now() < deadline && got.size() < want.size();) {
    platform::WaitWindow(20);
    while (platform::KeyWaiting()) got.push_back(static_cast<char>(platform::ReadKey(0xFF)));
  }
  std::string shown;
  for (unsigned char c : got) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", c);
    shown += hex;
  }
  Report(sent && got == want, "keys arrive as a PC keyboard gives them:" + shown);
}

void Close() {
  probe.closing = true;
#ifdef PROBE_HAS_X11
  // What a window manager does when the close button is pressed.
  [] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(probe.windowId.c_str(), nullptr, 10);
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(display);
  }();
#else
  [] {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    platform::Sdl()->PushEvent(&e);  // the window is open: SDL is loaded
  }();
#endif
  for (const auto deadline = Deadline(); Clock::now() < deadline;) platform::WaitWindow(10);
  Report(false, "closing the window ends the run");
  platform::EndProgram(1);
}

void AtEnd() {
  if (!probe.closing) return;
  Report(!platform::WindowOpen(), "closing the window ends the run, the window gone");
  if (probe.failures) _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetProgramName("window_probe");
  platform::InstallSignalHandlers();
  probe.dir = argc > 1 ? argv[1] : "/tmp";
  platform::AddExitHook(AtEnd);

  MapWatch watch;
  platform::SetVideoMode(platform::kGraphicsMode);
  Report(platform::WindowOpen(), "window opens with mode 12h");
  if (!platform::WindowOpen()) platform::EndProgram(1);
  FindWindow();
  Report(!probe.windowId.empty(), "one window titled Zentavio");
  if (probe.windowId.empty()) platform::EndProgram(1);
  // Closed before the text mode below: while it is connected, the server
  // never sees its last client leave.
  const int mapped = watch.Stop();
  if (mapped < 0) {
    Say("skip one window shown as it opens: no Xlib to watch with");
  } else {
    Report(mapped == 1, "one window shown as it opens: " + std::to_string(mapped) + " mapped");
  }

  Paint();
  ExpectPicture(2, true, "picture at scale 2");

  // Drawing alone brings the window up to date, without an explicit refresh.
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      platform::PlotPixel(x, y, (x / 8 + y / 8) % 16);
  usleep(40000);
  for (int i = 0; i < 5000; ++i) platform::PlotPixel(0, 0, 0);
  ExpectPicture(2, false, "drawing refreshes the window");

  TypeKeys();

  // Resized to another shape: the picture keeps its aspect between bars.
  Shell("xdotool windowsize --sync " + probe.windowId + " 1280 600");
  std::string problem = "not resized";
  for (const auto deadline = Deadline(); Clock::now() < deadline && !problem.empty();) {
    platform::WaitWindow(50);
    Rgb shot = Screenshot();
    if (!shot.ok || shot.width != 1280 || shot.height != 600) continue;
    problem.clear();
    // 480 rows into 600: scale 1.25, 800 columns wide from x = 240.
    for (int y = 0; y < 600 && problem.empty(); y += 7)
      for (int x = 0; x < 1280; x += 5) {
        bool bar = x < 235 || x >= 1045;
        bool inside = x >= 245 && x < 1035 && y % 10 > 1 && y % 10 < 8 && (x - 240) % 10 > 1 &&
                      (x - 240) % 10 < 8;
        int want = bar ? 0 : platform::ReadPixel((x - 240) * 4 / 5, y * 4 / 5);
        if ((bar || inside) && !SameColour(shot.At(x, y), want)) {
          problem = "differs at " + std::to_string(x) + "," + std::to_string(y);
          break;
        }
      }
  }
  Report(problem.empty(), "resized window letterboxed" + (problem.empty() ? "" : ": " + problem));

  // Leaving graphics closes the window; the next mode 12h opens it at the
  // scale asked for.
  platform::SetVideoMode(platform::kTextMode);
  Report(!platform::WindowOpen() && TitledWindows().empty(), "text mode closes the window");
  // Again and again, each time at once. A server resets when its last client
  // leaves and refuses connections meanwhile: the program keeps its own. One
  // window each time: the one before is gone.
  std::string cycles;
  for (int i = 1; i <= 8 && cycles.empty(); ++i) {
    platform::SetVideoMode(platform::kGraphicsMode);
    const bool open = platform::WindowOpen();
    const std::string ids = open ? TitledWindows() : "";
    platform::SetVideoMode(platform::kTextMode);
    if (!open) {
      cycles = "no window at time " + std::to_string(i);
    } else if (ids.empty() || ids.find('\n') != ids.size() - 1) {
      cycles = "not one window titled Zentavio at time " + std::to_string(i) + ": " + ids;
    }
  }
  Report(cycles.empty(),
         "graphics and text mode in turn, 8 times" + (cycles.empty() ? "" : ": " + cycles));

  // Another client destroys the window while the program looks away; text
  // mode then tears down a window that is gone: the run goes on, and the
  // next mode 12h opens a window.
  platform::SetVideoMode(platform::kGraphicsMode);
  FindWindow();
  const bool destroyed =
      !probe.windowId.empty() && Shell("xdotool windowclose " + probe.windowId + " 2>/dev/null");
  platform::SetVideoMode(platform::kTextMode);
  platform::SetVideoMode(platform::kGraphicsMode);
  FindWindow();
  for (int i = 0; i < 10; ++i) platform::WaitWindow(10);
  platform::SetVideoMode(platform::kTextMode);
  Report(destroyed && !probe.windowId.empty(),
         "a window destroyed by another client, then text mode: the run goes on");
  setenv("ZENTAVIO_SCALE", "1", 1);
  platform::SetVideoMode(platform::kGraphicsMode);
  Report(platform::WindowOpen(), "window opens again");
  FindWindow();
  Paint();
  ExpectPicture(1, true, "picture at ZENTAVIO_SCALE=1");

  Close();
}
