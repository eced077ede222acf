#pragma once

// A plug-in command whose Invoke runs a function of the caller's, for running work as the host runs a
// plug-in's command (in the tests and the benchmarks) without a module.

#include "plugin/TovalundPluginSdk.h"

#include <cstdint>
#include <functional>
#include <utility>

class FunctionCommand final : public ITovalundPluginCommand {
public:
    // Made with one reference, which `PluginCommandRef::Adopt` takes over.
    explicit FunctionCommand(std::function<void(ITovalundPluginContext*)> body) : body_(std::move(body)) {}
    uint32_t AddRef() noexcept override { return ++count_; }
    uint32_t Release() noexcept override {
        const uint32_t count = --count_;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    int32_t QueryInterface(const TovalundGuid*, void**) noexcept override { return 0; }
    int32_t GetName(char16_t*, int32_t) override { return 0; }
    int32_t Invoke(ITovalundPluginContext* context) override {
        body_(context);
        return 1;
    }

private:
    ~FunctionCommand() = default;
    std::function<void(ITovalundPluginContext*)> body_;
    uint32_t count_ = 1;
};
