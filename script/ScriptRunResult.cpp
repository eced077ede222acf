#include "script/ScriptRunResult.h"

std::u16string ScriptStatusText(ScriptStatus status) {
    switch (status) {
    case ScriptStatus::Yield:
        return u"Can not use yield.";
    case ScriptStatus::RuntimeError:
        return u"Runtime error.";
    case ScriptStatus::SyntaxError:
        return u"Syntax error.";
    case ScriptStatus::MemoryError:
        return u"Memory allocation error.";
    case ScriptStatus::HandlerError:
        return u"Message handler error.";
    case ScriptStatus::FileError:
        return u"File io error.";
    case ScriptStatus::Ok:
    case ScriptStatus::GcMetamethodError:
        break;
    }
    return {};
}

std::u16string ScriptErrorText(const ScriptRunResult& result) {
    return ScriptStatusText(result.status) + u"\r\n" + result.message;
}
