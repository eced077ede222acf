#pragma once

#include <filesystem>

class IAppShell;

// The box of an output that was not written because its target is no regular file (a folder, a FIFO, a
// device): "output failed" as the instruction, then why, then the target's name. Every writer of a file
// the user names (the .rvc export, the image export, the course rule file) says it the same way.
void ShowExportTargetNotAFile(IAppShell& app, const std::filesystem::path& target);
