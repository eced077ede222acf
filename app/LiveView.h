#pragma once

class CTovalundDoc;
class CTovalundView;

// A chart view kept beyond one call (by the sync dialog, the bookmark list, ...) is used only while it
// is still a view of its document: a view leaves its document's list when it is destroyed, so a view
// that is gone is never reached. In its place the document's first remaining chart view serves; null
// when the document has none.
CTovalundView* LiveViewOf(const CTovalundDoc& document, const CTovalundView* kept);
