#pragma once
// A click on a button queued as the window system delivers it: the button
// sees it only when the event loop next runs, as a user's click meanwhile.
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QPushButton>

// stamp: the moment the window system says the user made it (0: none).
inline void PostClick(QPushButton* button, ulong stamp = 0) {
    const QPointF centre = QPointF(button->rect().center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        auto* event = new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event->setTimestamp(stamp);
        QCoreApplication::postEvent(button, event);
    }
}
