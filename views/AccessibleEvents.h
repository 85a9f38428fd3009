#pragma once
// Where the program's own accessibility events go, and the root of what assistive technology
// sees of the program.
//
// Threads: GUI thread only.

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;
class QString;

namespace views {

// Where events go: QAccessible::updateAccessibility, or, given a sink, to the sink always (for
// platforms without accessibility, e.g. offscreen, where Qt drops every event); null restores
// the default.
using AccessibleEventSink = void (*)(QAccessibleEvent* event);
void SetAccessibleEventSink(AccessibleEventSink sink);
void SendAccessibleEvent(QAccessibleEvent* event);
// Whether anybody takes the events (a reader on the bus, or a sink): with nobody there, a
// sender need not prepare them.
bool AccessibleEventsWanted();

// The application's accessible root: the program's top-level windows, and the popups (context
// menus, the value popup, open drop-down lists) while they are open. Qt's own root leaves
// popups out, so a reader walking down from the application never finds an open menu although
// the menu names the application as its parent.
QAccessibleInterface* ApplicationAccessibleFactory(const QString& className, QObject* object);

// Installs ApplicationAccessibleFactory (replacing a root Qt made already); later calls do
// nothing.
void InstallApplicationAccessibility();

} // namespace views
