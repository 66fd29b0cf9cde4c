// A row of a controller's table: a control or menu item name and the handler that acts on it. Windows
// and menus keep their handlers in a static array of these and look the sender's name up, instead of
// chains of name comparisons.
#pragma once

#include <cstddef>
#include <cwchar>

template <class Handler>
struct NamedRow {
    const wchar_t* name;
    Handler* handle;

    // The handler of the first row named `name`, or null. Skins spell some names in varying case, so
    // a window whose skins do that asks for a case-blind match.
    template <size_t N>
    static Handler* Find(const NamedRow (&rows)[N], const wchar_t* name, bool ignoreCase = false) {
        if (name == nullptr)
            return nullptr;
        for (const NamedRow& row : rows) {
            if ((ignoreCase ? ::wcscasecmp(row.name, name) : std::wcscmp(row.name, name)) == 0)
                return row.handle;
        }
        return nullptr;
    }
};
