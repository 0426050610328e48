/*
 * Q_GLOBAL_STATIC builds the string on first use, without arguments; FirstGreeting returns a copy.
 */
#include <QGlobalStatic>
#include <QString>

Q_GLOBAL_STATIC(QString, Greeting)

QString FirstGreeting() { return *Greeting(); }
