// The icon the desktop shows is the window's own: the scalable icon, rendered by an SVG
// renderer, and every fixed-size icon of the theme look like the drawing the window uses.

#include "packaging/Version.h"
#include "support/GuiApp.h"
#include "views/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

const QString Theme = OMBRIXA_ICON_THEME;

QImage Blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage WindowIcon(int size) {
    QImage image = Blank(size);
    QPainter painter(&image);
    IconOf(Img::AppIcon).paint(&painter, image.rect());
    return image;
}

// The share of pixels whose colour or opacity differs by more than a rounding or anti-aliasing
// step would make it.
double DifferentPixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 1.0;
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            const int most =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += most > 32;
        }
    }
    return double(differing) / (x.width() * x.height());
}

class ProgramIcon : public ::testing::Test, testsupport::WithGuiApp {};

TEST_F(ProgramIcon, ScalableIconDrawsLikeTheWindowIcon) {
    QSvgRenderer svg(Theme + "/scalable/apps/" + ombrixa::AppId + ".svg");
    ASSERT_TRUE(svg.isValid());
    for (int size : {16, 48, 256}) {
        ASSERT_EQ(qAlpha(WindowIcon(size).pixel(size / 2, size / 2)), 255) << "a blank icon";
        QImage rendered = Blank(size);
        QPainter painter(&rendered);
        svg.render(&painter);
        painter.end();
        EXPECT_LT(DifferentPixels(rendered, WindowIcon(size)), 0.01) << size << " px";
    }
}

TEST_F(ProgramIcon, ThemeHasTheWindowIconInEverySize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage png(Theme + QString("/%1x%1/apps/").arg(size) + ombrixa::AppId + ".png");
        ASSERT_EQ(png.size(), QSize(size, size)) << size << " px";
        EXPECT_EQ(DifferentPixels(png, WindowIcon(size)), 0.0) << size << " px";
    }
}

} // namespace
