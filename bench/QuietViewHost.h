#pragma once

// The window system for benchmarks that drive the chart view without painting it.

#include "view/IViewHost.h"

#include <cstdint>
#include <functional>

// The window system, doing nothing: posted work and repaints are dropped; the pointer stands where a
// benchmark puts it.
class QuietHost : public IViewHost {
public:
    int32_t ClientWidth() const override { return 1000; }
    int32_t ClientHeight() const override { return 1080; }
    void Invalidate() override {}
    void UpdateNow() override {}
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    void SetCursorShape(int32_t) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    bool IsKeyDown(ViewKey) const override { return false; }
    bool GetCursorPos(int32_t& x, int32_t& y) const override {
        x = pointerX;
        y = pointerY;
        return true;
    }
    void Post(std::function<void()>) override {}
    void Beep() override {}
    int32_t TrackPopupMenu(const PopupMenu&, int32_t, int32_t) override { return 0; }
    int32_t pointerX = 0;
    int32_t pointerY = 0;
};
