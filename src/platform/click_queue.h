// Clicks on the picture among the typed keys. A click stands for the keys
// that take the focus from where the keys before it leave it, so it waits
// until they are dispatched, and what is typed after it waits behind it.
// The keys it stands for go into the key buffer as typed keys do.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/picture_scaler.h"

namespace velm {

// The keys a click at a picture point stands for, as the program's state
// has them now.
using ClickKeys = std::function<std::vector<Key>(PicturePoint point)>;

struct ClickQueue {
    struct Held {
        bool click = false;
        PicturePoint point;  // a click
        Key key;             // else a key
    };
    std::deque<Held> held;  // the first a click
};

// A key typed: into the buffer, or behind a click that waits (an
// auto-repeat's key then goes, as it would behind keys that wait).
void AddKeyAfterClicks(ClickQueue& queue, KeyBuffer& buffer, const Key& key, bool repeat);
void AddClick(ClickQueue& queue, KeyBuffer& buffer, PicturePoint point, const ClickKeys& keysFor);
// Once the program has dispatched what the buffer held, the clicks and keys
// that waited for it go in, up to the next click that finds keys waiting.
void ReleaseClicks(ClickQueue& queue, KeyBuffer& buffer, const ClickKeys& keysFor);
void ClearClicks(ClickQueue& queue);

}  // namespace velm
