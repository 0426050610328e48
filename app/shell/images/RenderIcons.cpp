// Renders the shell's SVG images to the PNG files the program loads (reading
// PNG needs no plugin, which keeps the start-up short). Run after changing an
// image:  cmake --build build --target pvn_render_icons &&
//         QT_QPA_PLATFORM=offscreen build/bin/pvn_render_icons app/shell/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pvn_render_icons IMAGE_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("png"));
    for (const QString& name : folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QSvgRenderer renderer(folder.filePath(name));
        for (int size : {16, 24, 32, 48}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QString target = folder.filePath(QStringLiteral("png/%1-%2.png").arg(name.chopped(4)).arg(size));
            if (!image.save(target)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
                return 1;
            }
        }
    }
    return 0;
}
