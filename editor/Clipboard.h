#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The system clipboard as the document uses it: one kind of data, notes and events as TVCF text, under
// the format the editor registers by name. The shell implements it over its toolkit's clipboard; tests
// use an in-memory stand-in.

// The registered name of the editor's clipboard format.
inline constexpr std::string_view kChartClipboardFormatName = "Tovalund.ChuniChart.tvxc";
// The MIME type named after it, under which the toolkit's clipboard carries the data.
inline constexpr std::string_view kChartClipboardMimeType = "application/x-Tovalund.ChuniChart.tvxc";

// Largest clipboard data a paste takes. Clipboard data comes from any program; a copy of a whole
// chart of a hundred thousand notes is a few megabytes.
inline constexpr size_t kMaxChartClipboardBytes = size_t{64} * 1024 * 1024;

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Whether data of the MIME type is on the clipboard now.
    virtual bool HasData(std::string_view mimeType) = 0;
    // Empties the clipboard and puts the bytes on it under the MIME type; false when the clipboard
    // cannot be written.
    virtual bool SetData(std::string_view mimeType, const std::string& bytes) = 0;
    // The bytes under the MIME type; false when there are none or the clipboard cannot be read.
    virtual bool GetData(std::string_view mimeType, std::string& bytes) = 0;
};

// The clipboard data of a text: its UTF-16 code units, little-endian, two bytes each, no terminator.
std::string EncodeClipboardText(std::u16string_view text);
// The text of clipboard data: (size / 2) code units; an odd last byte is dropped.
std::u16string DecodeClipboardText(std::string_view bytes);
