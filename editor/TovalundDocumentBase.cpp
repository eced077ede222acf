#include "editor/TovalundDocumentBase.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <exception>

namespace {
std::u16string ReadFailureDetail(const std::filesystem::path& path, tov::ReadFileResult result) {
    std::u16string text = PathLineText(path);
    switch (result) {
    case tov::ReadFileResult::CannotOpen:
    case tov::ReadFileResult::NotAFile: // a folder, FIFO or device reads as a file that cannot be opened
        return text + u" (cannot open)";
    case tov::ReadFileResult::TooLarge:
        return text + u" (too large)";
    case tov::ReadFileResult::ReadError:
        return text + u" (read error)";
    case tov::ReadFileResult::Ok:
        break;
    }
    return text;
}

uint32_t LoadMessageFor(const TovalundArchiveException& e) {
    switch (e.cause) {
    case TovalundArchiveException::badIndex:
    case TovalundArchiveException::badClass:
    case TovalundArchiveException::badSchema:
    case TovalundArchiveException::endOfFile:
        return StringId::InvalidFormat;
    default:
        return StringId::FailedToOpen;
    }
}
} // namespace

bool TovalundDocumentBase::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

void TovalundDocumentBase::InitialUpdateViews() {
    // A copy: a view may add or remove views while it sets itself up.
    const auto views = views_;
    for (IDocumentView* view : views) {
        view->OnInitialUpdate();
    }
}

bool TovalundDocumentBase::NewDocument() {
    if (IsHeld() || !OnNewDocument()) {
        return false;
    }
    pathName_.clear();
    OnDocumentEvent(DocumentEvent::AfterNewDocument);
    InitialUpdateViews();
    return true;
}

bool TovalundDocumentBase::OpenDocumentFile(const std::filesystem::path& path) {
    if (IsHeld()) {
        return false;
    }
    // The file is read before anything is cleared: a file that cannot be read leaves the document whole.
    std::string bytes;
    const auto read = tov::ReadWholeFile(path, bytes);
    if (read != tov::ReadFileResult::Ok) {
        ReportError(StringId::FailedToOpen, ReadFailureDetail(path, read));
        return false;
    }

    DeleteContents();
    SetModifiedFlag(true); // modified while it is being read
    uint32_t failure = 0;
    std::u16string detail;
    try {
        auto archive = TovalundArchive::ForLoading(bytes, path);
        Serialize(archive);
    } catch (const TovalundArchiveException& e) {
        failure = LoadMessageFor(e);
    } catch (const TovalundFileException& e) {
        failure = StringId::FailedToOpen;
        detail = PathLineText(e.path);
    } catch (const std::exception&) {
        // Out of memory and the like while reading: the file counts as unreadable.
        failure = StringId::FailedToOpen;
    }
    if (failure != 0) {
        DeleteContents();
        ReportError(failure, detail);
        // Whatever was read is gone; the document becomes a new one.
        OnNewDocument();
        pathName_.clear();
        OnDocumentEvent(DocumentEvent::AfterNewDocument);
        InitialUpdateViews();
        return false;
    }
    SetModifiedFlag(false);
    pathName_ = path;
    OnDocumentEvent(DocumentEvent::AfterOpenDocument);
    InitialUpdateViews();
    OnDocumentEvent(DocumentEvent::OpenDocumentShown);
    return true;
}

bool TovalundDocumentBase::SaveTo(const std::filesystem::path& path) {
    auto archive = TovalundArchive::ForStoring(path);
    try {
        Serialize(archive);
    } catch (const TovalundArchiveException&) {
        ReportError(StringId::FailedToSave, {});
        return false;
    } catch (const TovalundFileException& e) {
        ReportError(StringId::FailedToSave, PathLineText(e.path));
        return false;
    } catch (const std::exception&) {
        ReportError(StringId::FailedToSave, {});
        return false;
    }
    // Only a complete chart reaches the disk, and it replaces the old file in one rename.
    std::string reason;
    switch (tov::SaveFileAtomically(path, archive.Written(), &reason)) {
    case tov::SaveFileResult::Ok:
        break;
    case tov::SaveFileResult::NotAFile:
        ReportError(StringId::SaveTargetNotAFile, PathLineText(path));
        return false;
    case tov::SaveFileResult::ReadOnly:
        ReportError(StringId::SaveTargetReadOnly, PathLineText(path));
        return false;
    case tov::SaveFileResult::FolderNotWritable:
        // The file itself may be writable: the folder that holds it takes no temporary file.
        ReportError(StringId::SaveFolderNotWritable, PathLineText(tov::OutputFolder(path)));
        return false;
    case tov::SaveFileResult::CannotCreate:
    case tov::SaveFileResult::WriteFailed:
    case tov::SaveFileResult::WriteFailedInPlace:
        ReportError(StringId::FailedToSave, PathLineText(path) + u" (" + Utf8ToWide(reason) + u")");
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool TovalundDocumentBase::DoSave(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    if (target.empty()) {
        target = ChooseSavePath();
        if (target.empty()) {
            return false;
        }
    }
    // Only a regular file this user may write is replaced (`SaveTo` says why another is not): a folder, a
    // FIFO or a device in the chart's place, a file the user made read-only and a file whose folder takes
    // no temporary file are left as they are; a link to nothing yet gets its file made.
    if (!SaveTo(target)) {
        return false;
    }
    pathName_ = target;
    OnDocumentEvent(DocumentEvent::AfterSaveDocument);
    return true;
}

bool TovalundDocumentBase::DoFileSave() {
    // A chart that may not be written is saved under a name the user chooses.
    if (!pathName_.empty() && tov::IsReadOnlyFile(pathName_)) {
        return DoSave({});
    }
    return DoSave(pathName_);
}

void TovalundDocumentBase::AddView(IDocumentView* view) {
    if (view != nullptr && std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void TovalundDocumentBase::RemoveView(IDocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void TovalundDocumentBase::UpdateAllViews(IDocumentView* sender, int32_t hint, ChuniChartObject* object) {
    const auto views = views_;
    for (IDocumentView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, object);
        }
    }
}
