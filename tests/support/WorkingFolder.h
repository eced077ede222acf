#pragma once

#include <filesystem>

// The working folder for its lifetime, the old one again afterwards (also after a failed assertion).
class WorkingFolder {
public:
    WorkingFolder() : before_(std::filesystem::current_path()) {}
    explicit WorkingFolder(const std::filesystem::path& folder) : WorkingFolder() { Change(folder); }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    void Change(const std::filesystem::path& folder) const { std::filesystem::current_path(folder); }
    const std::filesystem::path& Before() const { return before_; }

private:
    std::filesystem::path before_;
};
