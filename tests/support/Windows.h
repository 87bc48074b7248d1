#pragma once

#include <QApplication>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace subvane::test {

// For window tests: the program's window of type T, found among the top-level windows as the user
// finds it (shown or not). The program offers no accessors to its windows.
template <class T> T& Window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget))
            return *window;
    throw std::logic_error(std::string("no window of the kind ") + T::staticMetaObject.className());
}

} // namespace subvane::test
