#pragma once

// Stand-ins for the sync dialog's surroundings: the link's client played by the test, and the shell with
// the program's own texts whose sync dialog is the one under test.

#include "base/TextHelpers.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"
#include "sync/ISyncClient.h"
#include "tests/editor/FakeServices.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The link's client as the dialog sees it: records what is sent, and lets the test play the simulator.
class FakeSyncClient : public ISyncClient {
public:
    SyncStartResult Start(const std::filesystem::path& rootFolder, SyncNotify callback) override {
        roots.push_back(PathBytesToWide(rootFolder.native()));
        const bool answer = startAnswers.empty() ? true : startAnswers.front();
        if (!startAnswers.empty()) {
            startAnswers.pop_front();
        }
        if (started) {
            return {SyncStartError::AlreadyStarted, "/run/user/1000/tovalund", ""};
        }
        if (!answer) {
            return failure;
        }
        started = true;
        notify = std::move(callback);
        return {};
    }
    bool Stop() override {
        if (!started) {
            return false;
        }
        started = false;
        incoming.clear();
        ++stops;
        return true;
    }
    bool IsStarted() const override { return started; }
    void Send(RivelkaSyncMessage::BodyPtr body) override { sent.push_back(std::move(body)); }
    RivelkaSyncMessage::BodyPtr TakeIncoming() override {
        if (!started || incoming.empty()) {
            return nullptr;
        }
        RivelkaSyncMessage::BodyPtr message = incoming.front();
        incoming.pop_front();
        return message;
    }

    // The simulator's side.
    void Deliver(RivelkaSyncMessage::BodyPtr message) {
        incoming.push_back(std::move(message));
        notify(SyncNotifyCode::Received);
    }
    std::vector<int> SentTypes() const {
        std::vector<int> types;
        for (const RivelkaSyncMessage::BodyPtr& b : sent) {
            types.push_back(b->GetType());
        }
        return types;
    }
    template <typename T>
    std::shared_ptr<T> Last(uint16_t type) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if ((*it)->GetType() == type) {
                return std::static_pointer_cast<T>(*it);
            }
        }
        return nullptr;
    }

    bool started = false;
    SyncNotify notify;
    std::deque<bool> startAnswers; // false: the start fails as `failure` says
    SyncStartResult failure{SyncStartError::Executable, "/run/user/1000/tovalund",
                            "/opt/rivelka/core/bin/app.exe: No such file or directory"};
    std::vector<std::u16string> roots;
    std::deque<RivelkaSyncMessage::BodyPtr> incoming;
    std::vector<RivelkaSyncMessage::BodyPtr> sent;
    int stops = 0;
};

// The shell with the program's own texts, a scripted answer for yes/no boxes, and the dialog under test
// as the main frame's sync dialog.
class SyncShell : public FakeAppShell {
public:
    std::u16string GetResString(uint32_t id) override { return tov::JapaneseStringTable().Get(id); }
    int32_t DoMessageBox(const std::u16string& text, uint32_t type) override {
        boxes.push_back({text, type});
        if (whileBoxOpen) {
            whileBoxOpen();
        }
        return boxAnswer;
    }
    ISyncDialog* GetSyncDialog() override { return mainWindow ? dialog : nullptr; }
    ISyncDialog* dialog = nullptr;
    int32_t boxAnswer = MessageBoxButton::Ok;
    // Runs while a box is open, as the box's own loop runs what comes in meanwhile.
    std::function<void()> whileBoxOpen;
};
