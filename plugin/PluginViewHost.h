#pragma once

#include <cstdint>

// What a plug-in command needs of the view it was picked in; the application gives it for each run.
class IPluginViewHost {
public:
    virtual ~IPluginViewHost() = default;
    // The view's window as the plug-in sees it (the application passes its widget).
    virtual void* GetWindowHandle() = 0;
    // The edit cursor's tick now.
    virtual int32_t GetCursorTick() = 0;
    // Repaints the view at once; false when it could not.
    virtual bool RedrawNow() = 0;
};
