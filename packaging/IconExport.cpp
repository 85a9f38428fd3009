// Writes the program icon into an icon theme folder, as the desktop looks it up:
// THEME/scalable/apps/NAME.svg and THEME/NxN/apps/NAME.png for each size given.
// Runs at build time; the drawing is the window's own icon (views/ImageList).

#include "views/ImageList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s THEME-FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Must be set before the application object, which picks its platform plugin when constructed;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    // Makes the folder with any missing parents, then lets save write the file; a failure of
    // either is printed and returned as false.
    const auto write = [&](const QString& folder, const QString& file, auto&& save) {
        const QString dir = theme + '/' + folder + "/apps";
        if (!QDir().mkpath(dir) || !save(dir + '/' + file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(dir), qPrintable(file));
            return false;
        }
        return true;
    };

    bool ok = write("scalable", name + ".svg", [](const QString& path) {
        QFile file(path);
        const QByteArray svg = AppIconSvg();
        // A short write counts as failure, and the flush brings out errors that buffering would
        // otherwise hide.
        return file.open(QIODevice::WriteOnly) && file.write(svg) == svg.size() && file.flush();
    });
    const QIcon icon = IconOf(Img::AppIcon);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // The call stands left of "&& ok" so that every size is tried even after a failure, while
        // one failure still makes the exit code 1. Size 48 goes to 48x48/apps.
        ok = write(QString("%1x%1").arg(size), name + ".png",
                   [&](const QString& path) {
                       QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
                       image.fill(Qt::transparent);
                       QPainter painter(&image);
                       icon.paint(&painter, image.rect());
                       // The painter has to let go of the image before it is saved.
                       painter.end();
                       return image.save(path, "PNG");
                   }) &&
             ok;
    }
    return ok ? 0 : 1;
}
