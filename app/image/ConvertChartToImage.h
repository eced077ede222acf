#pragma once

#include "chart/ChuniChart.h"

class CTovalundApp;
class QWidget;

// The convert-to-image command above the view: renders the whole chart (its last tick brought up to
// date by the caller) with the editor's parameters and runs `CDialogConvertToImage` modally on the image.
// A chart that cannot be made into one image (too large for an image, or no memory for it) is reported
// with a message and opens no dialog. True when the dialog ran.
bool ConvertChartToImage(CTovalundApp& app, const ChuniChartPtr& chart, QWidget* parent);
