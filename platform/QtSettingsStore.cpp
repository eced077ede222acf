#include "platform/QtSettingsStore.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringEncoder>
#include <QStringList>

#include "base/FileIO.h"
#include "base/TextHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <system_error>

namespace tov {
namespace {
QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// A key as QSettings makes it of a path: no slash at its start or end, none doubled.
QString NormalizedKey(const QString& path) {
    QString key;
    key.reserve(path.size());
    for (const QChar c : path) {
        if (c != u'/' || (!key.isEmpty() && key.back() != u'/')) {
            key += c;
        }
    }
    if (key.endsWith(u'/')) {
        key.chop(1);
    }
    return key;
}

QString KeyPath(std::u16string_view section, std::u16string_view key) {
    return NormalizedKey(ToQString(section) + QLatin1Char('/') + ToQString(key));
}

// Whether `key` is `parent` itself or a key below it.
bool IsAtOrBelow(const QString& key, const QString& parent) {
    return key.startsWith(parent) && (key.size() == parent.size() || key.at(parent.size()) == u'/');
}

// Takes away `parent` and every key below it.
template <class Map>
void EraseAtOrBelow(Map& map, const QString& parent) {
    for (auto it = map.lower_bound(parent); it != map.end() && it->first.startsWith(parent);) {
        it = IsAtOrBelow(it->first, parent) ? map.erase(it) : std::next(it);
    }
}

// A whole decimal 32-bit number with optional blanks around it and an optional sign.
std::optional<int32_t> ParseInt(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+') {
        ++first;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}

// A profile that may be handed to QSettings: none yet, or a regular file of a sensible size, under a
// name QSettings can take (text).
bool IsUsableProfile(const std::filesystem::path& path) {
    if (WideToUtf8(PathDisplayText(path)) != path.native()) {
        return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    if (error || !IsRegularFile(path)) {
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= QtSettingsStore::kMaxProfileBytes;
}

// A file's size and time of change to the millisecond: what QSettings compares to know whether a file it
// read has changed since (it reads it again only then).
struct FileStamp {
    bool exists = false;
    off_t size = 0;
    int64_t msecs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true, info.st_size, int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1000000};
}

// Every value the file holds now, as QSettings reads it; false (with why) when it cannot be read.
bool ReadProfile(const std::filesystem::path& path, QtSettingsStore::Values& values, std::string& error) {
    values.clear();
    if (!IsUsableProfile(path)) {
        error = "not a regular file of at most 64 MiB";
        return false;
    }
    const QSettings settings(QString::fromStdString(path.native()), QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        error = "cannot be read";
        return false;
    }
    for (const QString& key : settings.allKeys()) {
        values.emplace(key, settings.value(key));
    }
    return true;
}

// ---- The text of the file, as QSettings writes it ----

// A key: letters, digits, '_', '-' and '.' as they are, '/' as '\', any other UTF-16 unit as %XX or %UXXXX.
void AppendKey(const QString& key, QByteArray& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(c >> shift) & 0xF];
            }
        }
    }
}

// One value's text. Text goes as UTF-8, unit by unit through one encoder (so a pair of surrogates is one
// character and a lone one U+FFFD, or nothing at the very end); the bytes of @ByteArray, @Variant and
// @DateTime go as Latin-1, what is not ASCII escaped. Control characters are escaped; an escape in hex is
// followed by hex digits only as escapes too. A text with ',', ';' or '=' in it, or a blank at either end,
// goes in quotes.
void AppendText(const QString& text, QByteArray& out) {
    const bool binary = text.startsWith(QLatin1String("@ByteArray(")) ||
                        text.startsWith(QLatin1String("@Variant(")) ||
                        text.startsWith(QLatin1String("@DateTime("));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    const qsizetype start = out.size();
    bool quoted = false;
    bool hexFollows = false; // the last escape was \x or \0: a hex digit now would extend it
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        quoted = quoted || c == u';' || c == u',' || c == u'=';
        const bool hexDigit =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hexFollows && hexDigit) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hexFollows = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            hexFollows = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && binary)) {
                out += "\\x" + QByteArray::number(c, 16);
                hexFollows = true;
            } else if (!binary) {
                out += toUtf8(QStringView(&qc, 1));
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    if (quoted || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString ValueText(const QVariant& value) {
    if (!value.isValid()) {
        return QStringLiteral("@Invalid()");
    }
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return QLatin1String("@ByteArray(") + QLatin1String(value.toByteArray()) + QLatin1Char(')');
    case QMetaType::QString:
    case QMetaType::QKeySequence:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        const QString text = value.toString();
        if (text.contains(QChar::Null)) {
            return QLatin1String("@String(") + text + QLatin1Char(')');
        }
        return text.startsWith(u'@') ? QLatin1Char('@') + text : text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        // Any other type as the bytes of Qt's data stream.
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") + QLatin1String(bytes) + QLatin1Char(')');
    }
    }
}

void AppendValue(const QVariant& value, QByteArray& out) {
    const int type = value.metaType().id();
    const bool list =
        type == QMetaType::QStringList || (type == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        AppendText(ValueText(value), out);
        return;
    }
    // A list: its items separated by ", " (an empty list as no value at all).
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        out += "@Invalid()";
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        AppendText(ValueText(items[i]), out);
    }
}
} // namespace

std::string QtSettingsStore::IniText(const Values& values) {
    // Sections by name, the one of keys without a section ("General") first; keys by name in each.
    std::map<QString, std::map<QString, const QVariant*>> sections;
    for (const auto& [path, value] : values) {
        const qsizetype slash = path.indexOf(u'/');
        sections[slash < 0 ? QString() : path.left(slash)][slash < 0 ? path : path.mid(slash + 1)] = &value;
    }
    QByteArray out;
    for (const auto& [section, keys] : sections) {
        if (!out.isEmpty()) {
            out += '\n';
        }
        QByteArray name;
        AppendKey(section, name);
        if (name.isEmpty()) {
            out += "[General]";
        } else if (name.compare("general", Qt::CaseInsensitive) == 0) {
            out += "[%General]"; // "[General]" stands for keys without a section
        } else {
            out += '[' + name + ']';
        }
        out += '\n';
        for (const auto& [key, value] : keys) {
            AppendKey(key, out);
            out += '=';
            AppendValue(*value, out);
            out += '\n';
        }
    }
    return out.toStdString();
}

QtSettingsStore::QtSettingsStore(const std::filesystem::path& iniFile) : path_(iniFile) {
    if (!ReadProfile(iniFile, values_, lastError_)) {
        memory_ = std::make_unique<MemorySettingsStore>();
        values_.clear();
    }
    lastError_.clear();
}

QtSettingsStore::~QtSettingsStore() = default;

const QVariant* QtSettingsStore::Find(std::u16string_view section, std::u16string_view key) const {
    const auto found = values_.find(KeyPath(section, key));
    return found == values_.end() ? nullptr : &found->second;
}

std::optional<int32_t> QtSettingsStore::ReadInt(std::u16string_view section, std::u16string_view key) const {
    if (memory_) {
        return memory_->ReadInt(section, key);
    }
    const QVariant* value = Find(section, key);
    if (value == nullptr || !value->isValid()) {
        return std::nullopt;
    }
    switch (value->typeId()) {
    case QMetaType::Int:
        return value->toInt();
    case QMetaType::QString:
        return ParseInt(value->toString());
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> QtSettingsStore::ReadString(std::u16string_view section,
                                                          std::u16string_view key) const {
    if (memory_) {
        return memory_->ReadString(section, key);
    }
    const QVariant* value = Find(section, key);
    if (value == nullptr || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return FromQString(value->toString());
}

std::optional<std::vector<uint8_t>> QtSettingsStore::ReadBinary(std::u16string_view section,
                                                                std::u16string_view key) const {
    if (memory_) {
        return memory_->ReadBinary(section, key);
    }
    const QVariant* value = Find(section, key);
    if (value == nullptr || value->typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    const QByteArray bytes = value->toByteArray();
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
}

void QtSettingsStore::Write(std::u16string_view section, std::u16string_view key, QVariant value) {
    const QString path = KeyPath(section, key);
    if (path.isEmpty()) {
        return;
    }
    values_[path] = value;
    changes_[path] = std::move(value);
}

void QtSettingsStore::WriteInt(std::u16string_view section, std::u16string_view key, int32_t value) {
    if (memory_) {
        memory_->WriteInt(section, key, value);
        return;
    }
    Write(section, key, QVariant(value));
}

void QtSettingsStore::WriteString(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view value) {
    if (memory_) {
        memory_->WriteString(section, key, value);
        return;
    }
    Write(section, key, QVariant(ToQString(value)));
}

void QtSettingsStore::WriteBinary(std::u16string_view section, std::u16string_view key,
                                  const std::vector<uint8_t>& value) {
    if (memory_) {
        memory_->WriteBinary(section, key, value);
        return;
    }
    Write(section, key,
          QVariant(
              QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size()))));
}

void QtSettingsStore::Remove(std::u16string_view section, std::u16string_view key) {
    if (memory_) {
        memory_->Remove(section, key);
        return;
    }
    // As QSettings removes a key: with every key below it that this store knows of (a key another editor
    // adds meanwhile stays).
    const QString path = KeyPath(section, key);
    if (path.isEmpty()) {
        return;
    }
    EraseAtOrBelow(changes_, path);
    for (auto it = values_.lower_bound(path); it != values_.end() && it->first.startsWith(path);) {
        if (IsAtOrBelow(it->first, path)) {
            changes_[it->first] = std::nullopt;
            it = values_.erase(it);
        } else {
            ++it;
        }
    }
}

bool QtSettingsStore::Flush() {
    if (WriteChanges()) {
        failureSaid_ = false;
        return true;
    }
    // No box: the profile is the program's own, and it is written while the window goes. Said once while
    // the failure lasts (every writer of the profile flushes it: the plug-in load mark, the window closing,
    // the end). The old file stays whole.
    if (!failureSaid_) {
        failureSaid_ = true;
        std::string line =
            "Tovalund: the profile could not be written and stays as it was: " + path_.native();
        if (!lastError_.empty()) {
            line += " (" + lastError_ + ")";
        }
        line += '\n';
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    return false;
}

bool QtSettingsStore::WriteChanges() {
    if (memory_) {
        lastError_ = "not a regular file of at most 64 MiB"; // left as it was
        return false;
    }
    if (changes_.empty()) {
        return true;
    }
    // Another editor writing its profile at the same moment waits, as QSettings lets it wait, so that
    // neither merges over a file the other is replacing. Where no lock can be made (a folder that takes no
    // new file) the write goes on and finds out for itself.
    QLockFile lock(QString::fromStdString(path_.native() + ".lock"));
    lock.tryLock(5000);
    // The changes of this run over what the file holds now.
    Values merged;
    if (!ReadProfile(path_, merged, lastError_)) {
        return false;
    }
    const FileStamp read = StampOf(path_);
    for (const auto& [path, change] : changes_) {
        if (change) {
            merged[path] = *change;
        } else {
            merged.erase(path);
        }
    }
    if (SaveFileAtomically(path_, IniText(merged), &lastError_) != SaveFileResult::Ok) {
        return false;
    }
    changes_.clear();
    lastError_.clear();
    // QSettings remembers the file as it read it above: were the new one of the same size and changed in
    // the same millisecond, it would go on answering the old values. Its time is moved on by a millisecond.
    if (const FileStamp written = StampOf(path_); read.exists && written == read) {
        const int64_t msecs = read.msecs + 1;
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(msecs / 1000), (msecs % 1000) * 1000000}};
        ::utimensat(AT_FDCWD, path_.c_str(), times, 0);
    }
    // Read again as the next start reads it (and as QSettings, which remembers a file it read until its
    // size or time changes, holds it now).
    Values written;
    std::string ignored;
    values_ = ReadProfile(path_, written, ignored) ? std::move(written) : std::move(merged);
    return true;
}

} // namespace tov
