#include "app/LiveView.h"

#include "editor/CTovalundDoc.h"
#include "view/CTovalundView.h"

CTovalundView* LiveViewOf(const CTovalundDoc& document, const CTovalundView* kept) {
    CTovalundView* first = nullptr;
    for (IDocumentView* each : document.GetViews()) {
        auto* view = dynamic_cast<CTovalundView*>(each);
        if (view == nullptr) {
            continue;
        }
        // Only the address is compared: `kept` may be a view that is gone.
        if (view == kept) {
            return view;
        }
        if (first == nullptr) {
            first = view;
        }
    }
    return first;
}
