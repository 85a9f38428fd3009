#include "views/AccessibleEvents.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWindow>

namespace views {

namespace {

AccessibleEventSink sink = nullptr;

class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return int(TopLevels().size()); }

    QAccessibleInterface* child(int index) const override {
        const QObjectList windows = TopLevels();
        if (index < 0 || index >= windows.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(windows.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object())
            return -1;
        return int(TopLevels().indexOf(child->object()));
    }

private:
    // In the order Qt lists the windows; a popup only while it is shown.
    static QObjectList TopLevels() {
        QObjectList windows;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop)
                continue;
            if (window->type() == Qt::Popup && !window->isVisible())
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (root && root->object() && !windows.contains(root->object()))
                windows.append(root->object());
        }
        return windows;
    }
};

} // namespace

void SetAccessibleEventSink(AccessibleEventSink to) {
    sink = to;
}

void SendAccessibleEvent(QAccessibleEvent* event) {
    if (sink)
        sink(event);
    else
        QAccessible::updateAccessibility(event);
}

bool AccessibleEventsWanted() {
    return sink || QAccessible::isActive();
}

QAccessibleInterface* ApplicationAccessibleFactory(const QString& className, QObject* object) {
    if (!object || object != QCoreApplication::instance() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new ApplicationAccessible;
}

void InstallApplicationAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ApplicationAccessibleFactory);
        // A root made before the factory was there is dropped, so the next query makes ours.
        if (QCoreApplication::instance()) {
            QAccessibleInterface* root =
                QAccessible::queryAccessibleInterface(QCoreApplication::instance());
            if (root && !dynamic_cast<ApplicationAccessible*>(root))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(root));
        }
        return true;
    }();
    (void)installed;
}

} // namespace views
