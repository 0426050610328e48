/*
 * Draws the shell's icons from PNG resources through a Qt icon engine. Icon only stores the name;
 * when Qt asks for a pixmap or paints, the engine picks a rendering, loads it on first use into
 * its cache, scales it to the wanted side and lets the style alter it for the disabled and
 * selected modes.
 */
#include "ShellIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <map>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

class CShellIconEngine : public QIconEngine {
public:
    explicit CShellIconEngine(QString name) : m_name(std::move(name)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return QPixmap();
        QPixmap image = Rendering(side);
        // Side 20 takes the 24-pixel rendering and shrinks it; side 64 has only the 48-pixel one
        // and enlarges it.
        if (image.width() != side) image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(mode, image, &option);
        }
        return image;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Works in device pixels: a 16-pixel rectangle at ratio 1.5 asks for 24 pixels, and the
        // ratio set on the result brings it back to 16.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

    QIconEngine* clone() const override { return new CShellIconEngine(m_name); }
    QString key() const override { return QStringLiteral("pvnshell"); }

private:
    // The smallest rendering at least this large (the largest otherwise).
    QPixmap Rendering(int side) {
        int chosen = kSizes[std::size(kSizes) - 1];
        for (int size : kSizes)
            if (size >= side) {
                chosen = size;
                break;
            }
        QPixmap& cached = m_renderings[chosen];
        if (cached.isNull()) cached = QPixmap(QStringLiteral(":/shell/png/%1-%2.png").arg(m_name).arg(chosen));
        return cached;
    }

    QString m_name;
    std::map<int, QPixmap> m_renderings;
};

} // namespace

// QIcon takes ownership of the engine.
QIcon ShellIcons::Icon(const char* name) { return QIcon(new CShellIconEngine(QString::fromLatin1(name))); }
