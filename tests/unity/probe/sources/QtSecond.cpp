/*
 * The same global name as in QtFirst, here built from "hello" on first use; SecondGreeting returns
 * a copy.
 */
#include <QGlobalStatic>
#include <QString>

Q_GLOBAL_STATIC_WITH_ARGS(QString, Greeting, (QString("hello")))

QString SecondGreeting() { return *Greeting(); }
