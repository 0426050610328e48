// The bus's frame trace in the program's log: one line a frame, switched on by
// the logging category pvn.bus.frames, silent by default.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "CBusFrameLog.h"

namespace {
// Checks that CBusFrameLog turns a traced frame into one line of text and passes it to Qt's log
// only while its category is on. Qt's message handler is a plain function without state, so
// Capture collects the lines in this global.
QStringList g_logged;
void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QString::fromLatin1(context.category) == QLatin1String("pvn.bus.frames")) g_logged << message;
}
}   // namespace

TEST(BusFrameLog, EachFrameIsALineWhereTheCategoryIsOn) {
    // Times count from the first frame, so its 5 s do not show: 12500 microseconds later reads
    // 12.5 ms.
    const IFrameTrace::Clock::time_point first{std::chrono::seconds(5)};
    const IFrameTrace::Record taken{first + std::chrono::microseconds(12500),
                                    IFrameTrace::Verdict::kTaken,
                                    {0x05, 0x03, 0x02, 0x12, 0x34, 0xF1, 0x33}};
    EXPECT_EQ(QStringLiteral("12.5 ms taken    05 03 02 12 34 F1 33"), CBusFrameLog::Line(taken, first));

    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    g_logged.clear();
    CBusFrameLog log;
    log.Traced({first, IFrameTrace::Verdict::kSent, {0x05, 0x03}});
    EXPECT_TRUE(g_logged.isEmpty()) << "off by default";
    QLoggingCategory::setFilterRules(QStringLiteral("pvn.bus.frames.debug=true"));
    log.Traced({first, IFrameTrace::Verdict::kSent, {0x05, 0x03}});
    log.Traced(taken);
    // Rules and handler are global to the process and are put back before the ASSERT, which may
    // leave the test early.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(2, g_logged.size());
    EXPECT_EQ(QStringLiteral("0.0 ms sent     05 03"), g_logged[0]);
    EXPECT_EQ(QStringLiteral("12.5 ms taken    05 03 02 12 34 F1 33"), g_logged[1]);
}
