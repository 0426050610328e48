// The program's style reads the bars' extension button images only when they are
// drawn; what is drawn is the platform style's image all the same.
#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include "CShellStyle.h"

namespace {

// Asking for the pixmap is what makes the icon draw itself. The result becomes a QImage because
// images can be compared by their pixels and pixmaps cannot.
QImage Drawn(const QIcon& icon, int side) { return icon.pixmap(side).toImage(); }

TEST(ShellStyle, ExtensionButtonsShowThePlatformImageInEitherDirection) {
    CShellStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStyle* base = style.baseStyle();
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            // The direction reaches the style only through this option, so the deferred icon has
            // to remember it until it is drawn.
            option.direction = direction;
            const QIcon deferred = style.standardIcon(icon, &option);
            const QIcon expected = base->standardIcon(icon, &option);
            for (int side : {8, 16, 32}) {
                // Two null images compare equal, so without this check the comparison below would
                // pass with nothing drawn.
                ASSERT_FALSE(Drawn(expected, side).isNull());
                EXPECT_EQ(Drawn(deferred, side), Drawn(expected, side)) << icon << " " << direction << " " << side;
            }
            // A size can be asked for without drawing, and the deferred icon must then answer as
            // the platform's icon does.
            EXPECT_EQ(deferred.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64)));
        }
    }
    EXPECT_EQ(Drawn(style.standardIcon(QStyle::SP_MessageBoxWarning), 32),
              Drawn(base->standardIcon(QStyle::SP_MessageBoxWarning), 32))
        << "other images come from the platform style as they are";
}

TEST(ShellStyle, ACopyOfTheIconOutlivesTheStyle) {
    QIcon copy;
    {
        CShellStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        // Nothing is drawn before the closing brace destroys the style, so the image is first read
        // afterwards and must not need the style object.
        copy = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    }
    EXPECT_FALSE(Drawn(copy, 16).isNull());
}

} // namespace
