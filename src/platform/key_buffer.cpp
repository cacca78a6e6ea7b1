#include "platform/key_buffer.h"

namespace velm {

namespace {

bool IsEscape(const Key& key) {
    return key.text == "\x1b";
}

}  // namespace

void AddKey(KeyBuffer& buffer, const Key& key, bool repeat) {
    if (repeat && !buffer.keys.empty()) return;
    if (buffer.keys.size() >= kKeyBufferLimit) return;
    buffer.keys.push_back(key);
    if (IsEscape(key)) ++buffer.escapes;
}

std::optional<Key> TakeKey(KeyBuffer& buffer) {
    if (buffer.keys.empty()) return std::nullopt;
    Key key = std::move(buffer.keys.front());
    buffer.keys.pop_front();
    if (IsEscape(key)) --buffer.escapes;
    return key;
}

void ClearKeys(KeyBuffer& buffer) {
    buffer.keys.clear();
    buffer.escapes = 0;
}

bool EscapeWaitsBehindKeys(const KeyBuffer& buffer) {
    return buffer.escapes > 0 && !IsEscape(buffer.keys.front());
}

}  // namespace velm
