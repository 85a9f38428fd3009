/*
 * Fills a combo box with ports and draws its open list in two aligned columns. Refill gathers the
 * system's ports and the extra paths, rebuilds the items with signals blocked and ends in
 * FitPopup, which measures them. FitPopup hands the widest path to the delegate, whose paint and
 * sizeHint place the descriptions by it, so any change to the items has to be followed by
 * FitPopup.
 */
#include "mainwindow/PortListBox.h"

#include "base/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws an item of the open list as two columns: the path, then the description, dimmed.
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stays 0 until FitPopup sets it.
    int pathWidth = 0; // the path column, in pixels

    // Shared by paint, sizeHint and FitPopup, so the drawn column and the measured widths agree.
    static int Gap(const QFontMetrics& metrics) { return 3 * metrics.averageCharWidth(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString path = item.text;
        // With the text emptied the style draws only the background, selection and focus;
        // otherwise the path would be drawn twice, here and by drawText below.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const bool selected = item.state & QStyle::State_Selected;
        const QColor plain =
            item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setPen(plain);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, path);
        const QString description = index.data(PortListBox::DescriptionRole).toString();
        // With a path column of 120 pixels and an average character of 7, descriptions start 120 +
        // 21 = 141 pixels into the text area. When nothing is left to the right of that, the
        // description is skipped.
        const QRect column = text.adjusted(pathWidth + Gap(item.fontMetrics), 0, 0, 0);
        if (!description.isEmpty() && column.width() > 0) {
            painter->setPen(selected ? plain : item.palette.color(QPalette::PlaceholderText));
            painter->drawText(
                column, Qt::AlignLeft | Qt::AlignVCenter,
                item.fontMetrics.elidedText(description, Qt::ElideRight, column.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString description = index.data(PortListBox::DescriptionRole).toString();
        if (!description.isEmpty()) {
            const QFontMetrics& metrics = option.fontMetrics;
            // The base size already covers this item's own path, so only the padding up to the
            // column is added. With pathWidth 120, a path of 80, a gap of 21 and a description of
            // 150, the width grows by 40 + 21 + 150 = 211.
            const int path = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
            size.rwidth() += std::max(0, pathWidth - path) + Gap(metrics) +
                             metrics.horizontalAdvance(description);
        }
        return size;
    }
};

} // namespace

PortListBox::PortListBox(QWidget* parent) : QComboBox(parent) {
    // The combo box does not take ownership of a delegate; the parent given here frees it.
    // FitPopup casts the delegate back to this type, so another kind must not be set.
    setItemDelegate(new PortItemDelegate(this));
}

void PortListBox::Refill(const QStringList& extraPorts) {
    const port::SystemPortList system = SystemPorts();
    std::vector<std::string> extra;
    for (const QString& path : extraPorts)
        extra.push_back(path.toStdString());
    const std::vector<port::PortFacts> ports = port::OfferedPorts(system.ports, extra);
    // When the system list cannot be read, only the ports given on the command line and
    // LOOPBACK are offered; the message names where the system keeps its list (sysfs, the
    // registry).
    if (!system.readable && !failureReported_) {
        // Set before the box opens, so a Refill that happens while it is showing does not open a
        // second one.
        failureReported_ = true;
        base::ShowMessageBox({"Port",
                              "The list of serial ports cannot be read from " + system.where +
                                  ". Ports given with --port and LOOPBACK are still offered.",
                              base::MsgIcon::Warning, base::MsgButtons::Ok});
    }
    // The choice is remembered by text because its index may shift when ports come or go.
    const QString current = currentText();
    const bool hadSelection = currentIndex() >= 0;
    // Clearing the list and adding the first item both change the current index; listeners must
    // not take these steps for a choice by the user.
    blockSignals(true);
    clear();
    for (const port::PortFacts& port : ports) {
        const QString description = QString::fromStdString(port::PortDescription(port));
        addItem(QString::fromStdString(port.path));
        setItemData(count() - 1, description, DescriptionRole);
        if (!description.isEmpty())
            setItemData(count() - 1, description, Qt::ToolTipRole);
    }
    // An empty selection has to be restored explicitly, as the first item added to an empty combo
    // box becomes current. A chosen port that has gone makes findText return -1, which also leaves
    // nothing selected, and no signal tells of it.
    setCurrentIndex(hadSelection ? findText(current) : -1);
    blockSignals(false);
    FitPopup();
}

void PortListBox::FitPopup() {
    const QFontMetrics metrics = view()->fontMetrics();
    int path = 0;
    int description = 0;
    for (int i = 0; i < count(); ++i) {
        path = std::max(path, metrics.horizontalAdvance(itemText(i)));
        description = std::max(description,
                               metrics.horizontalAdvance(itemData(i, DescriptionRole).toString()));
    }
    auto* delegate = static_cast<PortItemDelegate*>(itemDelegate());
    delegate->pathWidth = path;
    // The popup takes the list's width unless its view needs more; margins, frame and a scroll
    // bar come on top of the two columns.
    const int margins = 4 * metrics.averageCharWidth() + 2 * view()->frameWidth() +
                        view()->verticalScrollBar()->sizeHint().width();
    // For a path of 120, a gap of 21, a description of 150 and margins of 44 this gives 335
    // pixels. The gap is left out when no port has a description.
    view()->setMinimumWidth(path + (description > 0 ? PortItemDelegate::Gap(metrics) : 0) +
                            description + margins);
}
