// SDL, loaded at run time: a run with no window and no sound never maps the
// library nor the dozens it pulls in.
#pragma once

#include <SDL.h>

struct SDL_SysWMinfo;  // in SDL_syswm.h, which brings the X headers along

namespace platform {

// The SDL functions the window and the speaker use.
struct SdlFunctions {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_WasInit) WasInit;
  decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_SetWindowTitle) SetWindowTitle;
  decltype(&SDL_ShowWindow) ShowWindow;
  SDL_bool (*GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info);
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_CreateRenderer) CreateRenderer;
  decltype(&SDL_DestroyRenderer) DestroyRenderer;
  decltype(&SDL_RenderSetLogicalSize) RenderSetLogicalSize;
  decltype(&SDL_CreateTexture) CreateTexture;
  decltype(&SDL_DestroyTexture) DestroyTexture;
  decltype(&SDL_LockTexture) LockTexture;
  decltype(&SDL_UnlockTexture) UnlockTexture;
  decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor;
  decltype(&SDL_RenderClear) RenderClear;
  decltype(&SDL_RenderCopy) RenderCopy;
  decltype(&SDL_RenderPresent) RenderPresent;
  decltype(&SDL_StartTextInput) StartTextInput;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
  decltype(&SDL_PushEvent) PushEvent;
  decltype(&SDL_FlushEvents) FlushEvents;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_QueueAudio) QueueAudio;
};

// The library's file name, as the run-time linker finds it.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Loads SDL on the first call. Null when the library or one of its
// functions is missing; the caller then goes on as when SDL finds no display
// or sound device.
const SdlFunctions* Sdl();

// Whether SDL has been loaded in this process.
bool SdlLoaded();

}  // namespace platform
