/*
 * Gives every caller the same editor-wide state, created on first use.
 */
#include "editor/AppState.h"

AppState& GetAppState() {
    // A function-local static is built once, on the first call, and lives until exit.
    static AppState state;
    return state;
}
