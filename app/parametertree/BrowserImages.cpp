/*
 * Draws each SVG named in the file table into a square pixmap and keeps the vector for the life of
 * the program. The first call of RowImages registers the resources, takes the screen ratio and
 * renders; later calls return the same vector.
 */
#include "BrowserImages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include "BrowserRowTexts.h"

// Qt resources of a static library are registered by name from outside any namespace.
static void InitBrowserResources() { Q_INIT_RESOURCE(Browser); }

namespace browser {

namespace {
// The position here is the index callers use, so the order must stay as it is, with "parameter" at
// 11 for kSubsetParameterImage.
const char* const kFiles[] = {"group-closed", "group-open", "subset-closed", "subset-open",
                                         "branch",       "last-branch", "locked",      "unlocked",
                                         "modified",     "drive-dependent", "empty", "parameter"};

QPixmap Render(const char* name, qreal ratio) {
    QSvgRenderer renderer(QStringLiteral(":/browser/images/%1.svg").arg(QLatin1String(name)));
    // Rounds to the nearest device pixel: a ratio of 1.5 gives 25.5 + 0.5, so 26 pixels.
    const int pixels = static_cast<int>(kImageSize * ratio + 0.5);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
} // namespace

const std::vector<QPixmap>& RowImages() {
    static const std::vector<QPixmap> images = [] {
        InitBrowserResources();
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        std::vector<QPixmap> rendered;
        for (const char* name : kFiles) rendered.push_back(Render(name, ratio));
        return rendered;
    }();
    return images;
}

} // namespace browser
