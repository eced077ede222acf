#include "script/CurvedSlideShaper.h"

std::unique_ptr<ICurvedSlideShaper> CurvedSlideScripts::CreateShaper() {
    return std::make_unique<CurvedSlideShaper>(catalogue_, budget_);
}

void CurvedSlideShaper::Shape(const CurvedSlideShape& shape, std::vector<SlideElement>& elements) {
    // The caller decides when the shape changed; every call is a run.
    script_.Invalidate();
    script_.RunScript(shape);
    elements = script_.Elements();
}
