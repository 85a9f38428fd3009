#pragma once
// A window's control found by its object name, for tests that drive a window as a user would
// without the window giving its controls away. Fails the test when no such control exists, so a
// renamed or missing control shows up at once. GUI thread only.

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

template <typename T> T* NamedChild(const QObject* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << "no control named " << name;
    return child;
}

} // namespace testsupport
