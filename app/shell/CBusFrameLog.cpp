/*
 * Turns each traced bus frame into one line of debug output, timed against the first frame the
 * same log object received. The category is tested when the log is installed, so switching it on
 * later installs nothing by itself.
 */
#include "CBusFrameLog.h"

#include <memory>

#include "CCommunicationFacade.h"

Q_LOGGING_CATEGORY(lcBusFrames, "pvn.bus.frames", QtWarningMsg)

void CBusFrameLog::InstallWhereSwitchedOn() {
    if (lcBusFrames().isDebugEnabled()) CCommunicationFacade::SetFrameTrace(std::make_shared<CBusFrameLog>());
}

void CBusFrameLog::Uninstall() { CCommunicationFacade::SetFrameTrace(nullptr); }

QString CBusFrameLog::Line(const Record& record, Clock::time_point first) {
    const double ms = std::chrono::duration<double, std::milli>(record.at - first).count();
    const QByteArray bytes(reinterpret_cast<const char*>(record.bytes.data()),
                           static_cast<qsizetype>(record.bytes.size()));
    return QStringLiteral("%1 ms %2 %3")
        .arg(ms, 0, 'f', 1)
        .arg(QString::fromLatin1(IFrameTrace::NameOf(record.verdict)), -8)
        .arg(QString::fromLatin1(bytes.toHex(' ')).toUpper());
}

void CBusFrameLog::Traced(const Record& record) {
    Clock::rep expected = 0;
    // The exchange succeeds only while m_first is 0, so when several threads log at once, one
    // record sets the start and the others read it back.
    m_first.compare_exchange_strong(expected, record.at.time_since_epoch().count());
    const Clock::time_point first{Clock::duration(m_first.load())};
    qCDebug(lcBusFrames).noquote() << Line(record, first);
}
