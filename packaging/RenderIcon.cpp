// tarvex_render_icon SVG PNG SIZE: renders the program's SVG icon as a square PNG, so that
// the fixed-size copy in the icon theme is made from the one drawing at build time.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Uso: tarvex_render_icon SVG PNG TAMAÑO\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QString png = QString::fromLocal8Bit(argv[2]);
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || size <= 0) {
        std::fprintf(stderr, "tarvex_render_icon: no se puede leer %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.save(png, "PNG") ? 0 : 1;
}
