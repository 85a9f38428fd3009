#include "views/DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont DialogFont(int pixelSize, bool bold) {
    static const bool tahoma = QFontDatabase::families().contains("Tahoma", Qt::CaseInsensitive);
    QFont font = tahoma ? QFont("Tahoma") : QFont();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
