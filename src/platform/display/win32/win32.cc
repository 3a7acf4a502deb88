// The window of Windows: the screen drawn by GDI, enlarged by a whole number
// with its shape kept (black around it when the window has another shape),
// and the keys typed in it as the PC gives them.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console/settings.h"
#include "platform/display/backend.h"
#include "platform/input/virtualkeys.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

constexpr DWORD kRefreshIntervalMs = 16;
constexpr wchar_t kClassName[] = L"ZentavioScreen";

struct Win32State {
  HWND window = nullptr;
  bool classRegistered = false;
  int scale = kDefaultWindowScale;  // as the window opened
  DWORD lastRefresh = 0;
  // The picture in the form GDI takes: the palette, then the rows.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } bitmap{};
  std::uint8_t pixels[kScreenWidth * kScreenHeight] = {};
  ScreenView picture;  // the one it was last given to show
};
Win32State w32;

void TakePicture() {
  const ScreenView& view = w32.picture;
  if (view.Empty()) return;
  for (int i = 0; i < 16; ++i) {
    const auto& colour = (*view.palette)[i];
    w32.bitmap.colours[i] = RGBQUAD{colour[2], colour[1], colour[0], 0};
  }
  const int width = std::min(view.width, kScreenWidth);
  const int height = std::min(view.height, kScreenHeight);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) w32.pixels[y * kScreenWidth + x] = view.Row(y)[x] & 15;
}

// The largest whole scale at which the screen fits the client area, at
// least 1, and where it sits.
RECT Placement(const RECT& client) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  const int w = kScreenWidth * scale, h = kScreenHeight * scale;
  const int x = (width - w) / 2, y = (height - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void Paint(HDC dc) {
  RECT client;
  GetClientRect(w32.window, &client);
  const RECT at = Placement(client);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Only around the picture: no flicker under it.
  RECT bands[4] = {{client.left, client.top, client.right, at.top},
                   {client.left, at.bottom, client.right, client.bottom},
                   {client.left, at.top, at.left, at.bottom},
                   {at.right, at.top, client.right, at.bottom}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, kScreenWidth,
                kScreenHeight, w32.pixels, reinterpret_cast<const BITMAPINFO*>(&w32.bitmap),
                DIB_RGB_COLORS, SRCCOPY);
}

// A character typed, as its Shift-JIS bytes; of the controls only those the
// PC keyboard gives as characters of their own.
void TypedCharacter(wchar_t c) {
  if (c < 0x20) {
    if (c == 0x1B || c == 0x0D || c == 0x08 || c == 0x09) DisplayKey(static_cast<unsigned char>(c));
    return;
  }
  if (c == 0x7F) return;
  char bytes[4];
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(932, 0, &c, 1, bytes, sizeof bytes, nullptr, &lost);
  if (n <= 0 || lost) return;
  for (int i = 0; i < n; ++i) DisplayKey(static_cast<unsigned char>(bytes[i]));
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (w32.window == window) Paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // Paint covers all of it
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      TypedCharacter(static_cast<wchar_t>(w));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (unsigned char code = ExtendedKeyCode(static_cast<unsigned>(w))) {
        DisplayKey(0);
        DisplayKey(code);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (w32.window == window) EndOfDisplay();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

bool RegisterWindowClass() {
  if (w32.classRegistered) return true;
  WNDCLASSW c = {};
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = WindowProcedure;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  c.lpszClassName = kClassName;
  w32.classRegistered = RegisterClassW(&c) != 0;
  return w32.classRegistered;
}

// The file's name, and the one key a newcomer needs, in the title bar.
std::wstring WindowTitle() {
  std::wstring title = L"Zentavio";
  const std::string_view shown = display.title;
  const std::string_view name = shown.substr(shown.find_last_of("/\\") + 1);
  if (!name.empty()) {
    const int size = static_cast<int>(name.size());
    const int units = MultiByteToWideChar(932, 0, name.data(), size, nullptr, 0);
    if (units > 0) {
      std::wstring wide(static_cast<std::size_t>(units), L'\0');
      MultiByteToWideChar(932, 0, name.data(), size, wide.data(), units);
      title = wide + L" - " + title;
    }
  }
  return title + L" (H: \u5370\u5237 / print)";
}

// The scale asked for, but no larger than the desktop's work area fits; by
// default 2, or 1 when twice the screen does not fit.
int Scale(DWORD style) {
  RECT work;
  int fits = 0;
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = work.right - work.left - (frame.right - frame.left);
    const int height = work.bottom - work.top - (frame.bottom - frame.top);
    fits = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  }
  return WindowScale(fits);
}

bool Create() {
  if (!RegisterWindowClass()) return false;
  const DWORD style = WS_OVERLAPPEDWINDOW;
  w32.scale = Scale(style);
  RECT size = {0, 0, kScreenWidth * w32.scale, kScreenHeight * w32.scale};
  AdjustWindowRect(&size, style, FALSE);
  w32.bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  w32.bitmap.header.biWidth = kScreenWidth;
  w32.bitmap.header.biHeight = -kScreenHeight;  // top row first
  w32.bitmap.header.biPlanes = 1;
  w32.bitmap.header.biBitCount = 8;
  w32.bitmap.header.biCompression = BI_RGB;
  w32.bitmap.header.biClrUsed = 16;
  TakePicture();
  w32.window = CreateWindowExW(0, kClassName, WindowTitle().c_str(), style, CW_USEDEFAULT,
                               CW_USEDEFAULT, size.right - size.left, size.bottom - size.top,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!w32.window) return false;
  ShowWindow(w32.window, SW_SHOWNORMAL);
  SetForegroundWindow(w32.window);
  UpdateWindow(w32.window);
  return true;
}

void Pump() {
  MSG message;
  while (w32.window && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void RefreshWindow(bool now) {
  if (!w32.window) return;
  const DWORD tick = GetTickCount();
  if (!now && tick - w32.lastRefresh < kRefreshIntervalMs) return;
  w32.lastRefresh = tick;
  Pump();
  if (TakeScreenChanges()) {
    TakePicture();
    InvalidateRect(w32.window, nullptr, FALSE);
    UpdateWindow(w32.window);
  }
}

class Win32Backend final : public DisplayInterface {
 public:
  bool Open() override {
    if (w32.window) return true;
    return Create();
  }
  void Show(const ScreenView& view, Refresh when) override {
    w32.picture = view;
    if (when != Refresh::kLast) RefreshWindow(when == Refresh::kNow);
  }
  void Close() override {
    if (!w32.window) return;
    HWND window = w32.window;
    w32.window = nullptr;
    DestroyWindow(window);
    // What the window still had to say goes with it.
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
    }
  }
  bool HasKeys() const override { return w32.window != nullptr; }
  void Pump() override { platform::Pump(); }
  void Wait(int milliseconds) override {
    if (!w32.window) return;
    RefreshWindow(true);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT);
    platform::Pump();
  }
};

}  // namespace

DisplayInterface& Win32Display() {
  static Win32Backend backend;
  return backend;
}

}  // namespace platform
