#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ChuniChartObject;
class CTovalundViewState;

// The small document/view layer of the editor: a document with a path, a modified flag and a list of
// views, and the new, open and save sequences. Serialisation failures travel as the two exception types
// below, which are thrown by a document's Serialize and caught only inside this layer.

// A view of a document, told about changes through update hints.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    // `sender` is the view that caused the update (nullptr for the document itself).
    virtual void OnUpdate(IDocumentView* sender, int32_t hint, ChuniChartObject* object) = 0;
    // Runs after a new or opened document has been set up.
    virtual void OnInitialUpdate() {}
    // The view's state record, if it has one (the saved edit cursor is taken from the first view's).
    virtual CTovalundViewState* GetViewState() { return nullptr; }
};

// The serialisation target: the bytes of a file being read, or the buffer a file is written from.
class TovalundArchive {
public:
    enum class Mode { Load, Store };

    static TovalundArchive ForLoading(std::string_view bytes, std::filesystem::path path) {
        return TovalundArchive(Mode::Load, bytes, std::move(path));
    }
    static TovalundArchive ForStoring(std::filesystem::path path) {
        return TovalundArchive(Mode::Store, {}, std::move(path));
    }

    bool IsLoading() const { return mode_ == Mode::Load; }
    bool IsStoring() const { return mode_ == Mode::Store; }
    // The whole file (loading).
    std::string_view Bytes() const { return bytes_; }
    // Appends bytes to the file's contents (storing).
    void Write(std::string_view bytes) { out_.append(bytes); }
    const std::string& Written() const { return out_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    TovalundArchive(Mode mode, std::string_view bytes, std::filesystem::path path)
        : mode_(mode), bytes_(bytes), path_(std::move(path)) {}
    Mode mode_;
    std::string_view bytes_;
    std::string out_;
    std::filesystem::path path_;
};

// A chart that cannot be read or written.
struct TovalundArchiveException {
    enum Cause : int32_t {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };
    Cause cause = none;
};

// A file that cannot be opened, read or written.
struct TovalundFileException {
    enum Cause : int32_t {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        accessDenied = 5,
        hardIO = 11,
        diskFull = 13
    };
    Cause cause = generic;
    std::filesystem::path path;
    std::string reason;
};

// `OpenDocumentShown` follows `AfterOpenDocument` once the views show the opened document.
enum class DocumentEvent { AfterNewDocument, AfterOpenDocument, OpenDocumentShown, AfterSaveDocument };

class TovalundDocumentBase {
public:
    TovalundDocumentBase() = default;
    virtual ~TovalundDocumentBase() = default;
    TovalundDocumentBase(const TovalundDocumentBase&) = delete;
    TovalundDocumentBase& operator=(const TovalundDocumentBase&) = delete;

    // The new-file command: a fresh, unnamed document. False when the document refused (also while it
    // is held).
    bool NewDocument();
    // The open command. A file that cannot be read leaves the current document as it was; a file whose
    // contents cannot be used leaves a new document. Failures are reported; false then. While the
    // document is held: false, nothing read and nothing reported.
    bool OpenDocumentFile(const std::filesystem::path& path);

    // A command that works on the document's contents and can wait for the user in between (a plug-in's
    // command in a nested event loop) holds the document while it runs: the contents it was given stay
    // the document's until it returns. While held, whatever would replace them (new, open, import)
    // refuses. Holds nest.
    void Hold() { ++holds_; }
    void Unhold() {
        if (holds_ > 0) {
            --holds_;
        }
    }
    bool IsHeld() const { return holds_ > 0; }
    // Save (to the document's path) and save-as (to `path`, or, when it is empty, to a path the user
    // chooses). The file is replaced atomically; on failure the old file stays whole, the failure is
    // reported and false is returned. A file the user may not write is never replaced: save of such a
    // chart asks for a path as save-as does, and save-as onto one says it is read-only. Only a regular
    // file or a new one is written: a folder, a FIFO or a device (also behind a link) is refused with a
    // message that names it; a link to nothing yet gets its file made and stays a link.
    bool DoFileSave();
    bool DoSave(const std::filesystem::path& path);

    const std::filesystem::path& GetPathName() const { return pathName_; }
    void SetPathName(const std::filesystem::path& path) { pathName_ = path; }
    bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified) { modified_ = modified; }

    // Views.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    const std::vector<IDocumentView*>& GetViews() const { return views_; }
    void UpdateAllViews(IDocumentView* sender, int32_t hint = 0, ChuniChartObject* object = nullptr);

protected:
    // Overridables, in the order of the framework's document.
    virtual void Serialize(TovalundArchive& archive) = 0;
    virtual void DeleteContents() {}
    // The base step: clears the contents and the modified flag.
    virtual bool OnNewDocument();
    virtual void OnDocumentEvent(DocumentEvent) {}
    // Shows a failure message (string-table id) to the user.
    virtual void ReportError(uint32_t messageId, const std::u16string& detail) = 0;
    // Asks where to save an unnamed document; empty when cancelled.
    virtual std::filesystem::path ChooseSavePath() { return {}; }

private:
    bool SaveTo(const std::filesystem::path& path);
    void InitialUpdateViews();

    std::filesystem::path pathName_;
    bool modified_ = false;
    std::vector<IDocumentView*> views_;
    int holds_ = 0;
};
