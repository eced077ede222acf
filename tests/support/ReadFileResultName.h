#pragma once

#include "base/FileIO.h"

// The name of a read's result, for messages that say which result came.
inline const char* Name(tov::ReadFileResult result) {
    switch (result) {
    case tov::ReadFileResult::Ok:
        return "Ok";
    case tov::ReadFileResult::CannotOpen:
        return "CannotOpen";
    case tov::ReadFileResult::NotAFile:
        return "NotAFile";
    case tov::ReadFileResult::TooLarge:
        return "TooLarge";
    case tov::ReadFileResult::ReadError:
        return "ReadError";
    }
    return "?";
}
