#pragma once
// The traffic view tests' pieces: real key, mouse and wheel events sent to a shown view, and
// a fixture that shows one.

#include "support/GuiApp.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trafficviewtest {

using text::ColorRef;
using views::TrafficView;

constexpr ColorRef kRed = 0x0000C8; // 0x00BBGGRR

// As the keyboard delivers it.
inline void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}
inline void Type(QWidget& widget, const QString& text) {
    for (QChar c : text)
        Key(widget, c == u'\t' ? int(Qt::Key_Tab) : c.toUpper().unicode(), Qt::NoModifier,
            QString(c));
}
inline void Ctrl(QWidget& widget, char letter) {
    Key(widget, Qt::Key_A + (letter - 'A'), Qt::ControlModifier,
        QString(QChar(char16_t(letter - 'A' + 1))));
}

// A mouse event on the viewport, where the view takes them.
inline void Mouse(TrafficView& view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}
inline void Click(TrafficView& view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
}
inline void Wheel(TrafficView& view, int angle) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

// Where the caret at `position` is drawn, as a point to aim the mouse at.
inline QPoint At(const TrafficView& view, int position) {
    return view.CaretRect(position).center();
}

inline std::string TextOf(const TrafficView& view) {
    return view.toPlainText().toStdString();
}

// The whole text as the program writes it in: one line per entry.
inline QString Lines(int count, const QString& prefix = QStringLiteral("line ")) {
    QStringList lines;
    for (int n = 0; n < count; ++n)
        lines << prefix + QString::number(n);
    return lines.join(u'\n');
}

class TrafficViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
    }
    // The number of whole rows the viewport shows.
    int RowsShown() const { return view.viewport()->height() / view.CaretRect(0).height(); }
    // The caret's rectangle lies inside the viewport.
    bool CaretInView() const {
        return view.viewport()->rect().contains(view.CaretRect(view.CaretPosition()));
    }

    testsupport::WithGuiApp app;
    TrafficView view;
};

} // namespace trafficviewtest
