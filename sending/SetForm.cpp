/*
 * Fills the dialog's Body with three empty named frames, which have the dialog as their Qt parent;
 * they are added as Panel1, Panel3, Panel2, not in numeric order.
 */
#include "sending/SetForm.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

QFrame* EmptyPanel(QWidget* owner, const char* name) {
    auto* panel = new QFrame(owner);
    panel->setObjectName(name);
    return panel;
}

} // namespace

TSetForm::TSetForm(QWidget* parent) : TShellDialog("SetForm", "Settings", QSize(286, 201), parent) {
    Panel1 = EmptyPanel(this, "Panel1");
    Panel2 = EmptyPanel(this, "Panel2");
    Panel3 = EmptyPanel(this, "Panel3");
    for (QFrame* panel : {Panel1, Panel3, Panel2})
        Body->addWidget(panel);
}
