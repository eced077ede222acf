#pragma once

#include "view/IViewHost.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

// The window system as the chart view's tests see it: it records what the view asks (repaints, timers,
// cursors, capture, posted work, beeps, menus) and answers with the pointer, keys and menu choices a test
// sets.
class FakeViewHost : public IViewHost {
public:
    int32_t ClientWidth() const override { return width; }
    int32_t ClientHeight() const override { return height; }
    void Invalidate() override { ++invalidates; }
    void UpdateNow() override { ++repaintsNow; }
    void SetTimer(uint32_t id, uint32_t milliseconds) override { timers[id] = milliseconds; }
    void KillTimer(uint32_t id) override { timers.erase(id); }
    void SetCursorShape(int32_t cursorId) override { cursors.push_back(cursorId); }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    bool IsKeyDown(ViewKey key) const override { return keys.count(key) != 0; }
    bool GetCursorPos(int32_t& x, int32_t& y) const override {
        x = pointerX;
        y = pointerY;
        return pointerKnown;
    }
    void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
    void Beep() override { ++beeps; }
    // Records the menu and answers with the next scripted choice (0, dismissed, when none is left).
    int32_t TrackPopupMenu(const PopupMenu& menu, int32_t x, int32_t y) override {
        menus.push_back({menu, x, y});
        if (menuAnswers.empty()) {
            return 0;
        }
        const int32_t answer = menuAnswers.front();
        menuAnswers.erase(menuAnswers.begin());
        return answer;
    }

    void RunPosted() {
        auto work = std::move(posted);
        posted.clear();
        for (auto& w : work) {
            w();
        }
    }

    int32_t width = 600;
    int32_t height = 800;
    int invalidates = 0;
    int repaintsNow = 0;
    std::map<uint32_t, uint32_t> timers;
    std::vector<int32_t> cursors;
    bool captured = false;
    std::set<ViewKey> keys;
    bool pointerKnown = true;
    int32_t pointerX = 300;
    int32_t pointerY = 400;
    std::vector<std::function<void()>> posted;
    int beeps = 0;
    struct ShownMenu {
        PopupMenu items;
        int32_t x = 0;
        int32_t y = 0;
    };
    std::vector<ShownMenu> menus;
    std::vector<int32_t> menuAnswers;
};
