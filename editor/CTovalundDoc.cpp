#include "CTovalundDoc.h"

#include "UndoBuffer.h"

CTovalundDoc::CTovalundDoc() = default;
CTovalundDoc::~CTovalundDoc() = default;
