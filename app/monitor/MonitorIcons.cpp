/*
 * Renders a command's SVG from the library's resources into an icon; FileOf maps the command to
 * the file name, and its null means an empty icon.
 */
#include "MonitorIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "CommandIds.h"

// The images live in this static library's resources, which are linked only
// when something refers to them.
static void InitMonitorResources() { Q_INIT_RESOURCE(Monitor); }

namespace {
const char* FileOf(UINT command) {
    switch (command) {
    case Cmd::MonitorSettings: return "settings";
    case Cmd::MonitorZoomSelectedArea: return "zoom-select";
    case Cmd::MonitorResetZoom: return "zoom-reset";
    case Cmd::MonitorZoomOut: return "zoom-out";
    case Cmd::MonitorClearGraph: return "clear";
    case Cmd::MonitorStart: return "start";
    case Cmd::MonitorStop: return "stop";
    case Cmd::MonitorNumericalFormat: return "numeric";
    case Cmd::MonitorAutoScroll: return "auto-scroll";
    default: return nullptr;
    }
}
} // namespace

QIcon MonitorIcons::Icon(UINT command) {
    const char* file = FileOf(command);
    if (!file) return QIcon();
    // Registers the resources once, at the first known command; it must precede the renderer,
    // which could not find the file otherwise.
    static const bool initialised = (InitMonitorResources(), true);
    (void)initialised;
    QSvgRenderer renderer(QStringLiteral(":/monitor/%1.svg").arg(QLatin1String(file)));
    QIcon icon;
    // The larger pixmap is drawn from the SVG again, so high-resolution screens need not stretch
    // the small one.
    for (int size : {20, 40}) {
        QPixmap image(size, size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(image);
    }
    return icon;
}
