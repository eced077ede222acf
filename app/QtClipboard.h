#pragma once

#include "editor/Clipboard.h"

#include <QObject>

// The document's clipboard over the toolkit's: the chart data travels under its MIME type. Whether the
// clipboard offers chart data is kept from the clipboard's change signal, so that the paste commands,
// asked on every idle pass, do not read the clipboard each time.
class QtClipboard : public QObject, public IClipboard {
public:
    explicit QtClipboard(QObject* parent = nullptr);

    bool HasData(std::string_view mimeType) override;
    bool SetData(std::string_view mimeType, const std::string& bytes) override;
    bool GetData(std::string_view mimeType, std::string& bytes) override;

    // How often the clipboard said that it changed.
    int ChangeCount() const { return changes_; }

private:
    void OnChanged();

    bool offersChart_ = false;
    int changes_ = 0;
};
