#pragma once

#include "plugin/TovalundPluginSdk.h"

#include <string>

// One reference to a plug-in's command object. Copying adds a reference, destruction drops one. Every
// call into the plug-in goes through the command's table slot by slot, the way a C plug-in's table is
// laid out, and every exception the plug-in throws is caught here and given back as text.
class PluginCommandRef {
public:
    PluginCommandRef() = default;
    // Takes over the reference the object carries (as `TovalundPluginCommandCreate` hands it out).
    static PluginCommandRef Adopt(ITovalundPluginCommand* command);
    PluginCommandRef(const PluginCommandRef& other);
    PluginCommandRef& operator=(const PluginCommandRef& other);
    PluginCommandRef(PluginCommandRef&& other) noexcept;
    PluginCommandRef& operator=(PluginCommandRef&& other) noexcept;
    ~PluginCommandRef();

    explicit operator bool() const { return command_ != nullptr; }
    ITovalundPluginCommand* Get() const { return command_; }

    // The command's menu text: true with `name` when the command gave one; false when it declined or
    // threw (then `error` holds what it threw, else stays empty).
    bool GetName(std::u16string& name, std::u16string& error) const;
    // Runs the command; false when it threw, with what it threw in `error`.
    bool Invoke(ITovalundPluginContext* context, std::u16string& error) const;

    // Whether an object handed out by a plug-in can be called at all: not null and with a table.
    static bool IsCallable(const ITovalundPluginCommand* command);

private:
    const ITovalundPluginCommandVtbl& Table() const;
    void Reset();

    ITovalundPluginCommand* command_ = nullptr;
};

// What a plug-in threw, as text: the message of a standard exception, or a fixed text for anything else.
std::u16string DescribeCurrentException();
