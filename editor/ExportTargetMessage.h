#pragma once

#include "base/FileIO.h"

#include <cstdint>
#include <filesystem>
#include <string>

class IAppShell;

// The box of an output that was not written (`result` is not `Ok`), the same for every writer of a file the
// user names (the .rvc export, the image export, the course rule file): "output failed" as the
// instruction, then why, naming the place:
// - a folder, a FIFO or a device in the target's place: that it is no regular file, and the target;
// - a file this user may not write, or one that cannot be made: `cannotOpen` (the writer's own text for a
//   file it cannot open, 0 for none), then the file and why (read-only, or the system's `reason`);
// - a folder that takes no new file: that nothing was written, and the folder;
// - a failed write: the file and the system's `reason`.
void ShowOutputFailure(IAppShell& app, tov::SaveFileResult result, const std::filesystem::path& target,
                       const std::string& reason, uint32_t cannotOpen);
