#include "ChartImport.h"

#include "CTovalundDoc.h"

void ImportChartIntoDocument(CTovalundDoc& /*document*/, const std::filesystem::path& /*path*/) {
    // The .sus and .rvc readers and the document's import are not part of this build yet: every import
    // fails as a file of an unknown format.
    throw TovalundArchiveException{TovalundArchiveException::badIndex};
}
