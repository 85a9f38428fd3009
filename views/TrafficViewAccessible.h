#pragma once
// What assistive technology (screen readers, magnifiers) sees of a traffic view: an editable,
// multi-line text with caret, selection, character geometry and the text read a piece at a
// time straight from the view's line store.
//
// The view may hold 120,000 lines of 12,000 characters, so nothing here copies the whole text
// unless the reader asks for all of it: text(from, to) copies just that range, and the
// character, word, sentence and line pieces are found within the one line they lie on.
//
// Changes reach assistive technology coalesced (TrafficViewAccessibleChanges.h): a device
// streaming traffic changes the text hundreds of times a second, and a reader flooded with an
// event per change falls behind and stalls the desktop's accessibility bus.
//
// Threads: GUI thread only.

#include "views/LinedAccessibleText.h"

#include <QAccessibleWidget>

namespace views {

class TrafficView;

class TrafficViewAccessible : public QAccessibleWidget, public LinedAccessibleText {
public:
    explicit TrafficViewAccessible(TrafficView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // Selection: the view has at most one.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;

    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    // Breaks read as '\n'.
    QString text(int startOffset, int endOffset) const override;
    QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // The style of the run around `offset` as "name:value;" pairs (font-family, font-weight,
    // font-style, text-underline-style, color).
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    Line LineAt(int offset, bool withText) const override;
    QRect CaretRect(int offset) const override;
    int PositionAt(const QPoint& point) const override;
    QWidget* TextArea() const override;

private:
    TrafficView* View() const;
};

// The accessibility factory for traffic views (to install with QAccessible::installFactory).
QAccessibleInterface* TrafficViewAccessibleFactory(const QString& className, QObject* object);

// Installs TrafficViewAccessibleFactory; later calls do nothing.
void InstallTrafficViewAccessibility();

} // namespace views
