#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The texts the window bases show themselves (system-menu items, the property sheet's buttons), by
// string-table id. The application points this at its active language when it starts; until then, and
// in programs without the application object, the program's own Japanese table answers.
std::u16string UiText(uint32_t id);
void SetUiTextSource(std::function<std::u16string(uint32_t)> source);
