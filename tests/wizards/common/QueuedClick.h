#pragma once
// A click on a button queued as the window system delivers it: the button
// sees it only when the event loop next runs, as a user's click meanwhile.
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QPushButton>

inline void PostClick(QPushButton* button) {
    const QPointF centre = QPointF(button->rect().center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}
