/*
 * Wraps one counted reference to a plug-in's command object and makes every call into it through
 * the object's function table. Adopt takes over a reference without adding one, copies add one,
 * and Reset gives one back. GetName and Invoke catch whatever the plug-in throws and turn it into
 * text with DescribeCurrentException.
 */
#include "plugin/PluginCommandRef.h"

#include "base/TextHelpers.h"

#include <exception>
#include <utility>

// Rethrows the exception being handled, so it may only be called inside a catch block, as GetName
// and Invoke do.
std::u16string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        return Utf8ToWide(e.what());
    } catch (...) {
        return u"An exception of an unknown type was thrown.";
    }
}

bool PluginCommandRef::IsCallable(const ITovalundPluginCommand* command) {
    // The first pointer-sized value of the object is read as its table pointer; a null there means
    // there is nothing to call.
    return command != nullptr && *reinterpret_cast<const void* const*>(command) != nullptr;
}

PluginCommandRef PluginCommandRef::Adopt(ITovalundPluginCommand* command) {
    // An object that is not callable leaves the reference empty, and it is never released.
    PluginCommandRef ref;
    if (IsCallable(command)) {
        ref.command_ = command;
    }
    return ref;
}

const ITovalundPluginCommandVtbl& PluginCommandRef::Table() const {
    return **reinterpret_cast<const ITovalundPluginCommandVtbl* const*>(command_);
}

PluginCommandRef::PluginCommandRef(const PluginCommandRef& other) : command_(other.command_) {
    if (command_ != nullptr) {
        Table().AddRef(command_);
    }
}

PluginCommandRef& PluginCommandRef::operator=(const PluginCommandRef& other) {
    if (this != &other) {
        // The copy takes its reference first, so releasing the old one cannot destroy the object
        // being copied in.
        PluginCommandRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PluginCommandRef::PluginCommandRef(PluginCommandRef&& other) noexcept
    : command_(std::exchange(other.command_, nullptr)) {}

PluginCommandRef& PluginCommandRef::operator=(PluginCommandRef&& other) noexcept {
    if (this != &other) {
        Reset();
        command_ = std::exchange(other.command_, nullptr);
    }
    return *this;
}

PluginCommandRef::~PluginCommandRef() {
    Reset();
}

void PluginCommandRef::Reset() {
    ITovalundPluginCommand* command = std::exchange(command_, nullptr);
    if (command == nullptr) {
        return;
    }
    // Releasing is the last call into the plug-in, often at program end: nothing to report it to.
    try {
        (*reinterpret_cast<const ITovalundPluginCommandVtbl* const*>(command))->Release(command);
    } catch (...) {
    }
}

bool PluginCommandRef::GetName(std::u16string& name, std::u16string& error) const {
    name.clear();
    error.clear();
    if (command_ == nullptr) {
        return false;
    }
    // The buffer the menu text is asked into: 256 characters, 255 offered, so that the last one always
    // stays a terminating zero whatever the plug-in writes.
    char16_t buffer[256] = {};
    int32_t answer = 0;
    try {
        answer = Table().GetName(command_, buffer, 255);
    } catch (...) {
        error = DescribeCurrentException();
        return false;
    }
    // Set again after the call, so copying into `name` stops inside the buffer whatever the
    // plug-in wrote.
    buffer[255] = u'\0';
    if (answer == 0) {
        return false;
    }
    name = buffer;
    return true;
}

bool PluginCommandRef::Invoke(ITovalundPluginContext* context, std::u16string& error) const {
    error.clear();
    if (command_ == nullptr) {
        return false;
    }
    try {
        Table().Invoke(command_, context);
    } catch (...) {
        error = DescribeCurrentException();
        return false;
    }
    return true;
}
