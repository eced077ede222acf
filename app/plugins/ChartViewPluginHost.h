#pragma once

#include "plugin/PluginViewHost.h"

#include <QPointer>

class ChartViewWidget;

// The chart view as a plug-in command sees it while it runs: the view's widget as its window handle,
// the view's edit cursor, and an immediate repaint of the widget.
class ChartViewPluginHost final : public IPluginViewHost {
public:
    explicit ChartViewPluginHost(ChartViewWidget* widget);

    // The widget (a `ChartViewWidget*`, which is a `QWidget*`), or null once it is gone.
    void* GetWindowHandle() override;
    int32_t GetCursorTick() override;
    // Paints the widget now; false when it is gone or not shown.
    bool RedrawNow() override;

private:
    QPointer<ChartViewWidget> widget_;
};
