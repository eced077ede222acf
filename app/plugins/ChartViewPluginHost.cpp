/*
 * Adapts a chart view widget to the plug-in host interface. The widget is held through a QPointer,
 * so once it is deleted the calls give null, tick 0 or false.
 */
#include "app/plugins/ChartViewPluginHost.h"

#include "app/ChartViewWidget.h"
#include "view/CTovalundView.h"

ChartViewPluginHost::ChartViewPluginHost(ChartViewWidget* widget) : widget_(widget) {}

void* ChartViewPluginHost::GetWindowHandle() {
    return static_cast<QWidget*>(widget_.data());
}

int32_t ChartViewPluginHost::GetCursorTick() {
    if (widget_ == nullptr) {
        return 0;
    }
    const auto& state = widget_->View().GetState();
    return state != nullptr ? state->cursorTick : 0;
}

bool ChartViewPluginHost::RedrawNow() {
    if (widget_ == nullptr || !widget_->isVisible()) {
        return false;
    }
    // repaint paints at once instead of scheduling a paint as update would.
    widget_->repaint();
    return true;
}
