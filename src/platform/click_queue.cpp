#include "platform/click_queue.h"

namespace velm {

void AddKeyAfterClicks(ClickQueue& queue, KeyBuffer& buffer, const Key& key, bool repeat) {
    if (queue.held.empty()) {
        AddKey(buffer, key, repeat);
    } else if (!repeat) {
        queue.held.push_back({false, {}, key});
    }
}

void AddClick(ClickQueue& queue, KeyBuffer& buffer, PicturePoint point, const ClickKeys& keysFor) {
    queue.held.push_back({true, point, {}});
    ReleaseClicks(queue, buffer, keysFor);
}

void ReleaseClicks(ClickQueue& queue, KeyBuffer& buffer, const ClickKeys& keysFor) {
    while (!queue.held.empty()) {
        const ClickQueue::Held& front = queue.held.front();
        if (front.click) {
            if (!buffer.keys.empty()) return;
            if (keysFor)
                for (const Key& key : keysFor(front.point)) AddKey(buffer, key, false);
        } else {
            AddKey(buffer, front.key, false);
        }
        queue.held.pop_front();
    }
}

void ClearClicks(ClickQueue& queue) {
    queue.held.clear();
}

}  // namespace velm
