// The keyboard buffer between the machine's key events and the program, which
// reads one key a tick. Every key typed is kept, however fast it comes (a
// paste tool, an input method committing a word); a key that auto-repeat
// adds is kept only while nothing waits, so a held key never builds a
// backlog that runs on after its release.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "state/platform.h"

namespace velm {

// A bound only against a runaway source: an hour of reading at one key a tick.
inline constexpr std::size_t kKeyBufferLimit = 65536;

struct KeyBuffer {
    std::deque<Key> keys;
    std::size_t escapes = 0;  // of them
};

void AddKey(KeyBuffer& buffer, const Key& key, bool repeat);
std::optional<Key> TakeKey(KeyBuffer& buffer);
void ClearKeys(KeyBuffer& buffer);
// An Escape waits behind other keys: they are to be dispatched without
// waiting for a tick each, so that it acts at once.
bool EscapeWaitsBehindKeys(const KeyBuffer& buffer);

}  // namespace velm
