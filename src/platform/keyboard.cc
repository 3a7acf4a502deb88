/*
 * Hands out keys a byte at a time from two sources: a queue of keys already typed, then standard
 * input or, after UseFakeKeys, a script. ReadKey drains the queue before it turns to the second
 * source, which may block; KeyWaiting and DiscardWaitingKeys look at the queue alone. All of them
 * share one state object.
 */
#include "platform/keyboard.h"

#include <unistd.h>

#include <deque>

#include "platform/console.h"

namespace platform {
namespace {

struct KeyboardState {
  std::deque<unsigned char> waiting;  // typed, seen by a poll
  std::deque<unsigned char> atWaits;  // fake scripted keys
  bool fake = false;
  bool scriptEnded = false;
};
KeyboardState keyboard;

bool NextScripted(unsigned char& key) {
  if (keyboard.fake) {
    if (keyboard.atWaits.empty()) return false;
    key = keyboard.atWaits.front();
    keyboard.atWaits.pop_front();
    return true;
  }
  // The first end of input or read error is final: later calls return false without reading again.
  if (keyboard.scriptEnded) return false;
  if (read(0, &key, 1) == 1) return true;
  keyboard.scriptEnded = true;
  return false;
}

}  // namespace

bool KeyWaiting() { return !keyboard.waiting.empty(); }

unsigned char ReadKey(unsigned char atEnd) {
  ConsoleFlush();
  if (!keyboard.waiting.empty()) {
    unsigned char key = keyboard.waiting.front();
    keyboard.waiting.pop_front();
    return key;
  }
  unsigned char key;
  return NextScripted(key) ? key : atEnd;
}

void DiscardWaitingKeys() { keyboard.waiting.clear(); }

void PushKey(unsigned char key) { keyboard.waiting.push_back(key); }

void UseFakeKeys(std::string_view waiting, std::string_view atWaits) {
  // Starting from a fresh state also drops keys queued earlier and clears scriptEnded.
  keyboard = KeyboardState{};
  keyboard.fake = true;
  keyboard.waiting.assign(waiting.begin(), waiting.end());
  keyboard.atWaits.assign(atWaits.begin(), atWaits.end());
}

}  // namespace platform
