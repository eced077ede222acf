#pragma once

#include "chart/ChuniChartObject.h"

#include <memory>

class CChartRenderer;
class CTovalundDoc;
class IDocumentView;
struct ChartViewLayout;
struct ChartHitInfo;

// An object drawn over the chart until it is committed (such as a curved slide being shaped). The
// document keeps them; the renderer draws and hit-tests them after the notes.
class FloatingObjectBase : public ChuniChartObject {
public:
    using ChuniChartObject::ChuniChartObject;

    // Draws the object with the renderer's own brushes for the frame's layout.
    virtual void Draw(CChartRenderer& renderer, const ChartViewLayout& layout) = 0;
    // True after filling the hit record (hit flag, object, kind); false leaves the record as it was.
    virtual bool HitTest(const ChartViewLayout& layout, ChartHitInfo& hit, float x, float y) = 0;
    // Makes the object part of the chart through the document's edits, in an undo group of its own
    // (nested in the caller's, when one is open). The view is the one whose click committed it. Nothing
    // happens without a document or a view.
    virtual void Commit(CTovalundDoc* document, IDocumentView* view) = 0;
};

using FloatingObjectPtr = std::shared_ptr<FloatingObjectBase>;
