/*
 * Opens the SDL library with dlopen on the first call of Sdl() and fills one table of function
 * pointers from it by name. The outcome, good or bad, stays in a single static state, so later
 * calls just hand back the table or null. The table is given out only when each name in it was
 * found, so a caller that has checked for null need not check single pointers.
 */
#include "platform/sdl/sdl.h"

#include <dlfcn.h>

namespace platform {
namespace {

struct SdlState {
  bool tried = false;
  // Null until the whole table is resolved; this, not `tried`, says whether SDL can be used.
  void* library = nullptr;
  SdlFunctions functions{};
};
SdlState sdl;

template <class F>
bool Resolve(void* library, const char* name, F& function) {
  // F is deduced from the table's member, so the symbol takes that member's exact type.
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

bool ResolveAll(void* library, SdlFunctions& f) {
  return Resolve(library, "SDL_SetHint", f.SetHint) &&
         Resolve(library, "SDL_InitSubSystem", f.InitSubSystem) &&
         Resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem) &&
         Resolve(library, "SDL_WasInit", f.WasInit) &&
         Resolve(library, "SDL_GetDisplayUsableBounds", f.GetDisplayUsableBounds) &&
         Resolve(library, "SDL_GetCurrentVideoDriver", f.GetCurrentVideoDriver) &&
         Resolve(library, "SDL_CreateWindow", f.CreateWindow) &&
         Resolve(library, "SDL_SetWindowTitle", f.SetWindowTitle) &&
         Resolve(library, "SDL_ShowWindow", f.ShowWindow) &&
         Resolve(library, "SDL_GetWindowWMInfo", f.GetWindowWMInfo) &&
         Resolve(library, "SDL_DestroyWindow", f.DestroyWindow) &&
         Resolve(library, "SDL_CreateRenderer", f.CreateRenderer) &&
         Resolve(library, "SDL_DestroyRenderer", f.DestroyRenderer) &&
         Resolve(library, "SDL_RenderSetLogicalSize", f.RenderSetLogicalSize) &&
         Resolve(library, "SDL_CreateTexture", f.CreateTexture) &&
         Resolve(library, "SDL_DestroyTexture", f.DestroyTexture) &&
         Resolve(library, "SDL_LockTexture", f.LockTexture) &&
         Resolve(library, "SDL_UnlockTexture", f.UnlockTexture) &&
         Resolve(library, "SDL_SetRenderDrawColor", f.SetRenderDrawColor) &&
         Resolve(library, "SDL_RenderClear", f.RenderClear) &&
         Resolve(library, "SDL_RenderCopy", f.RenderCopy) &&
         Resolve(library, "SDL_RenderPresent", f.RenderPresent) &&
         Resolve(library, "SDL_StartTextInput", f.StartTextInput) &&
         Resolve(library, "SDL_PollEvent", f.PollEvent) &&
         Resolve(library, "SDL_WaitEventTimeout", f.WaitEventTimeout) &&
         Resolve(library, "SDL_PushEvent", f.PushEvent) &&
         Resolve(library, "SDL_FlushEvents", f.FlushEvents) &&
         Resolve(library, "SDL_OpenAudioDevice", f.OpenAudioDevice) &&
         Resolve(library, "SDL_CloseAudioDevice", f.CloseAudioDevice) &&
         Resolve(library, "SDL_PauseAudioDevice", f.PauseAudioDevice) &&
         Resolve(library, "SDL_QueueAudio", f.QueueAudio);
}

}  // namespace

const SdlFunctions* Sdl() {
  if (!sdl.tried) {
    // Set before the attempt, so a failed load is not repeated.
    sdl.tried = true;
    // Kept loaded to the end: SDL's threads and exit work live in it.
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library && ResolveAll(library, sdl.functions)) {
      sdl.library = library;
    } else if (library) {
      // Pointers resolved before the missing name stay in the table but now dangle; the null
      // `library` keeps them from callers.
      dlclose(library);  // some other library by that name: none of its use
    }
    dlerror();  // no message: a missing SDL is the same as no display
  }
  return sdl.library ? &sdl.functions : nullptr;
}

// Never loads anything itself: false before the first Sdl() call and after a failed one.
bool SdlLoaded() {
  return sdl.library != nullptr;
}

}  // namespace platform
