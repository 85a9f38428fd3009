#include "views/ImageList.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegularExpression>

#include <vector>

namespace {

// Every glyph is drawn on a 24 x 24 grid; the engine scales it to the requested size.
constexpr qreal kGrid = 24.0;

const QColor kInk(0x3c, 0x40, 0x43);
const QColor kBlue(0x1a, 0x73, 0xe8);
const QColor kGreen(0x1e, 0x8e, 0x3e);
const QColor kRed(0xd9, 0x30, 0x25);
const QColor kAmber(0xf2, 0xa6, 0x00);
const QColor kPaper(0xff, 0xff, 0xff);

QPen Stroke(const QColor& c, qreal w = 1.8) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Page(QPainter& p, const QRectF& r) {
    p.setPen(Stroke(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 1.5, 1.5);
}

void TextLines(QPainter& p, qreal x0, qreal x1, std::initializer_list<qreal> ys,
               const QColor& c = kInk) {
    p.setPen(Stroke(c, 1.6));
    for (qreal y : ys)
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void Letters(QPainter& p, const QRectF& r, const QString& text, const QColor& c, qreal px) {
    QFont f;
    f.setFamilies({"DejaVu Sans", "Sans Serif"});
    f.setBold(true);
    f.setPixelSize(qRound(px * 100)); // drawn at 100x and scaled down: crisp at any size
    p.save();
    p.translate(r.topLeft());
    p.scale(0.01, 0.01);
    p.setPen(c);
    p.setFont(f);
    p.drawText(QRectF(0, 0, r.width() * 100, r.height() * 100), Qt::AlignCenter, text);
    p.restore();
}

// A closed outline through the corners, in order.
void Outline(QPainter& p, std::initializer_list<QPointF> corners, const QPen& pen,
             const QColor& fill) {
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    p.setPen(pen);
    p.setBrush(fill);
    p.drawPath(path);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill) {
    Outline(p, {a, b, c}, Stroke(fill.darker(120), 1.2), fill);
}

void Clock(QPainter& p, QPointF c, qreal r, const QColor& rim) {
    p.setPen(Stroke(rim, 1.6));
    p.setBrush(kPaper);
    p.drawEllipse(c, r, r);
    p.setPen(Stroke(kInk, 1.6));
    p.drawLine(c, c + QPointF(0, -r * 0.6));
    p.drawLine(c, c + QPointF(r * 0.45, r * 0.2));
}

void Window(QPainter& p, const QRectF& frame, const QRectF& pane) {
    p.setPen(Stroke(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(frame, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(pane);
    p.setPen(Stroke(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 1.5, 1.5);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(Stroke(c, 2.0));
    p.drawLine(from, to);
    QLineF back(to, from);
    QLineF a = back;
    a.setLength(4.5);
    a.setAngle(back.angle() + 40);
    QLineF b = back;
    b.setLength(4.5);
    b.setAngle(back.angle() - 40);
    p.drawLine(a);
    p.drawLine(b);
}

// One filled and/or stroked outline of a drawing kept as data, so that the same drawing can be
// painted and written out as SVG.
struct Shape {
    QPainterPath path;
    QColor fill;   // invalid: not filled
    QColor stroke; // drawn when width > 0
    qreal width = 0;
};

// The program icon: a terminal screen showing a serial frame (idle, start bit, data bits, stop
// bit) above the shell of a 9-pin serial connector, on a blue plate.
const std::vector<Shape>& AppIconShapes() {
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> s;
        QPainterPath plate;
        plate.addRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
        s.push_back({plate, kBlue, kBlue.darker(150), 1.2});

        QPainterPath screen;
        screen.addRoundedRect(QRectF(4, 4, 16, 11), 1.8, 1.8);
        s.push_back({screen, QColor(0x20, 0x21, 0x24), {}, 0});

        QPainterPath wave;
        wave.addPolygon(QPolygonF({{5.6, 7.2},
                                   {7.6, 7.2},
                                   {7.6, 12},
                                   {10.2, 12},
                                   {10.2, 7.2},
                                   {12.8, 7.2},
                                   {12.8, 12},
                                   {15.4, 12},
                                   {15.4, 7.2},
                                   {18.4, 7.2}}));
        s.push_back({wave, {}, QColor(0x81, 0xe6, 0xa0), 1.3});

        QPainterPath shell;
        shell.addPolygon(QPolygonF({{6, 17}, {18, 17}, {16.6, 20.6}, {7.4, 20.6}}));
        shell.closeSubpath();
        s.push_back({shell, kPaper, kPaper, 1.0});

        QPainterPath pins;
        for (int i = 0; i < 5; ++i)
            pins.addEllipse(QPointF(8.4 + i * 1.8, 18.2), 0.5, 0.5);
        for (int i = 0; i < 4; ++i)
            pins.addEllipse(QPointF(9.3 + i * 1.8, 19.6), 0.5, 0.5);
        s.push_back({pins, kInk, {}, 0});
        return s;
    }();
    return shapes;
}

void Draw(QPainter& p, Img image) {
    switch (image) {
    case Img::Open: {
        QPainterPath back;
        back.moveTo(2.5, 5);
        back.lineTo(9, 5);
        back.lineTo(11, 7.5);
        back.lineTo(20, 7.5);
        back.lineTo(20, 19);
        back.lineTo(2.5, 19);
        back.closeSubpath();
        p.setPen(Stroke(kAmber.darker(140), 1.3));
        p.setBrush(kAmber.darker(110));
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(2.5, 19);
        front.lineTo(6, 10.5);
        front.lineTo(22, 10.5);
        front.lineTo(19, 19);
        front.closeSubpath();
        p.setBrush(kAmber.lighter(120));
        p.drawPath(front);
        break;
    }
    case Img::Save: {
        p.setPen(Stroke(kBlue.darker(150), 1.3));
        p.setBrush(kBlue);
        QPainterPath body;
        body.moveTo(3, 3);
        body.lineTo(18, 3);
        body.lineTo(21, 6);
        body.lineTo(21, 21);
        body.lineTo(3, 21);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 9, 6));
        p.drawRect(QRectF(6, 13, 12, 8));
        TextLines(p, 8, 16, {16, 18.5}, kInk);
        break;
    }
    case Img::PortClosed:
        // A closed port offers "start": a green play mark on a round plate.
        p.setPen(Stroke(kGreen.darker(130), 1.3));
        p.setBrush(QColor(0xe6, 0xf4, 0xea));
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        Triangle(p, {9.5, 7}, {17.5, 12}, {9.5, 17}, kGreen);
        break;
    case Img::PortOpen:
        // An open port offers "stop": a red square, so the two states never look alike.
        p.setPen(Stroke(kRed.darker(130), 1.3));
        p.setBrush(QColor(0xfc, 0xe8, 0xe6));
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(Stroke(kRed.darker(120), 1.2));
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(8, 8, 8, 8), 1, 1);
        break;
    case Img::Pause:
        p.setPen(Stroke(kInk.darker(110), 1.2));
        p.setBrush(kAmber);
        p.drawRoundedRect(QRectF(6, 5, 4.5, 14), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 5, 4.5, 14), 1, 1);
        break;
    case Img::SendWindow:
        Window(p, {2.5, 4, 19, 16}, {2.5, 4, 7, 16});
        Arrow(p, {12, 12}, {19, 12}, kRed);
        break;
    case Img::SearchWindow:
        Window(p, {2.5, 3, 19, 16}, {2.5, 13, 19, 6});
        p.setPen(Stroke(kInk, 2.0));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(15, 14), 4, 4);
        p.drawLine(QPointF(18, 17), QPointF(21.5, 20.5));
        break;
    case Img::Converter:
        // Two digits are all a toolbar-sized picture can hold legibly.
        Page(p, {1.5, 3, 21, 18});
        Letters(p, {1.5, 3, 21, 17}, "0x", kBlue, 12);
        break;
    case Img::DisplayTime:
        Clock(p, {12, 12}, 9, kBlue);
        break;
    case Img::ShowSending:
        Page(p, {3, 3, 12, 18});
        TextLines(p, 5.5, 12.5, {7, 10.5, 14, 17.5}, kRed);
        Arrow(p, {12, 12}, {21.5, 12}, kRed);
        break;
    case Img::ShowReceiving:
        Page(p, {9, 3, 12, 18});
        TextLines(p, 11.5, 18.5, {7, 10.5, 14, 17.5}, kBlue);
        Arrow(p, {2.5, 12}, {12, 12}, kBlue);
        break;
    case Img::WordWrap: {
        TextLines(p, 3, 20, {5.5});
        TextLines(p, 3, 10, {18.5});
        p.setPen(Stroke(kBlue, 1.8));
        QPainterPath hook;
        hook.moveTo(3, 12);
        hook.lineTo(17, 12);
        hook.arcTo(QRectF(13.5, 12, 7, 6.5), 90, -180);
        hook.lineTo(13.5, 18.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        Triangle(p, {15.5, 15.5}, {12, 18.5}, {15.5, 21.5}, kBlue);
        break;
    }
    case Img::Filter:
        Outline(p, {{3, 4}, {21, 4}, {14, 12.5}, {14, 20}, {10, 18}, {10, 12.5}},
                Stroke(kBlue.darker(140), 1.3), kBlue.lighter(130));
        break;
    case Img::Timeouts:
        // An hourglass: how long the port waits.
        Outline(p, {{6, 3}, {18, 3}, {12, 12}, {18, 21}, {6, 21}, {12, 12}}, Stroke(kInk, 1.5),
                kPaper);
        Triangle(p, {8.5, 20}, {15.5, 20}, {12, 15}, kAmber);
        p.setPen(Stroke(kInk, 2.0));
        p.drawLine(QPointF(4.5, 3), QPointF(19.5, 3));
        p.drawLine(QPointF(4.5, 21), QPointF(19.5, 21));
        break;
    case Img::AutoClear:
        Page(p, {3, 3, 14, 18});
        TextLines(p, 5.5, 14.5, {7, 10.5, 14});
        Clock(p, {16.5, 16.5}, 5.5, kRed);
        break;
    case Img::AsciiReceive:
        Letters(p, {0, 1, 24, 15}, "Aa", kBlue, 12);
        Arrow(p, {4, 19.5}, {20, 19.5}, kBlue);
        break;
    case Img::ClearScreen:
        Page(p, {3, 3, 15, 18});
        TextLines(p, 5.5, 15.5, {7, 10.5});
        p.setPen(Stroke(kRed, 2.4));
        p.drawLine(QPointF(12, 13), QPointF(20.5, 21.5));
        p.drawLine(QPointF(20.5, 13), QPointF(12, 21.5));
        break;
    case Img::Send:
        Outline(p, {{2.5, 11}, {21.5, 3}, {14.5, 21.5}, {11, 13.5}},
                Stroke(kGreen.darker(140), 1.3), kGreen);
        p.setPen(Stroke(kGreen.darker(160), 1.3));
        p.drawLine(QPointF(11, 13.5), QPointF(21.5, 3));
        break;
    case Img::Periodic: {
        p.setPen(Stroke(kBlue, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
        Triangle(p, {17.5, 2.5}, {21, 9.5}, {14, 9}, kBlue);
        Triangle(p, {6.5, 21.5}, {3, 14.5}, {10, 15}, kBlue);
        break;
    }
    case Img::Trigger:
        Outline(p, {{14, 2}, {5, 13.5}, {11.5, 13.5}, {9, 22}, {19, 9.5}, {12.5, 9.5}},
                Stroke(kAmber.darker(150), 1.2), kAmber);
        break;
    case Img::AsciiSend:
        Letters(p, {0, 1, 24, 15}, "Aa", kRed, 12);
        Arrow(p, {4, 19.5}, {20, 19.5}, kRed);
        break;
    case Img::CloseSmall:
        p.setPen(Stroke(kInk, 1.8));
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    case Img::AppIcon:
        for (const Shape& shape : AppIconShapes()) {
            p.setPen(shape.width > 0 ? Stroke(shape.stroke, shape.width) : QPen(Qt::NoPen));
            p.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
            p.drawPath(shape.path);
        }
        break;
    }
}

class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Img image) : image_(image) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kGrid, side / kGrid);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        Draw(*painter, image_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        const QSize device = size * scale;
        const QString key = QStringLiteral("ombrixa-img-%1-%2-%3x%4")
                                .arg(int(image_))
                                .arg(int(mode))
                                .arg(device.width())
                                .arg(device.height());
        QPixmap pm;
        if (!QPixmapCache::find(key, &pm)) {
            pm = QPixmap(device);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), device), mode, state);
            p.end();
            QPixmapCache::insert(key, pm);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QIconEngine* clone() const override { return new GlyphEngine(image_); }

private:
    Img image_;
};

} // namespace

QIcon IconOf(Img image) {
    return QIcon(new GlyphEngine(image));
}

namespace {

QString SvgNumber(qreal v) {
    return QString::number(v, 'f', 4).remove(QRegularExpression("\\.?0+$"));
}

QString SvgPoint(const QPointF& p) {
    return SvgNumber(p.x()) + ',' + SvgNumber(p.y());
}

// Path data of an outline; a subpath that ends where it began is closed with Z, so the stroke
// joins there instead of ending in two caps.
QString SvgPathData(const QPainterPath& path) {
    QStringList d;
    QPointF start;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const bool lastOfSubpath = i + 1 == n || path.elementAt(i + 1).isMoveTo();
        if (e.isMoveTo()) {
            start = e;
            d << 'M' + SvgPoint(e);
        } else if (e.isLineTo()) {
            d << (lastOfSubpath && QPointF(e) == start ? QString("Z") : 'L' + SvgPoint(e));
        } else if (e.isCurveTo()) {
            const QPointF end = path.elementAt(i + 2);
            d << 'C' + SvgPoint(e) + ' ' + SvgPoint(path.elementAt(i + 1)) + ' ' + SvgPoint(end);
            i += 2;
            if ((i + 1 == n || path.elementAt(i + 1).isMoveTo()) && end == start)
                d << "Z";
        }
    }
    return d.join(' ');
}

} // namespace

QByteArray AppIconSvg() {
    QString svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
                  "viewBox=\"0 0 24 24\">\n";
    for (const Shape& shape : AppIconShapes()) {
        svg += "  <path d=\"" + SvgPathData(shape.path) + '"';
        if (shape.fill.isValid()) {
            svg += " fill=\"" + shape.fill.name() + '"';
            if (shape.path.fillRule() == Qt::OddEvenFill)
                svg += " fill-rule=\"evenodd\"";
        } else {
            svg += " fill=\"none\"";
        }
        if (shape.width > 0) {
            svg += " stroke=\"" + shape.stroke.name() + "\" stroke-width=\"" +
                   SvgNumber(shape.width) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        }
        svg += "/>\n";
    }
    svg += "</svg>\n";
    return svg.toUtf8();
}
