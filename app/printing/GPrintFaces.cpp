#include "GPrintFaces.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <array>

bool GPrintFaces::IsSerif(const std::wstring& face) {
    static const std::array<QString, 6> serifFaces = {"Garamond", "Times New Roman", "Times", "Georgia",
                                                     "Book Antiqua", "Palatino Linotype"};
    const QString name = QString::fromStdWString(face);
    return std::any_of(serifFaces.begin(), serifFaces.end(),
                       [&name](const QString& serif) { return name.compare(serif, Qt::CaseInsensitive) == 0; });
}

QString GPrintFaces::Resolve(const std::wstring& face) {
    // Read once, at the first call, so fonts installed later in the run are not noticed.
    static const QStringList installed = QFontDatabase::families();
    const QString name = QString::fromStdWString(face);
    if (installed.contains(name, Qt::CaseInsensitive)) return name;
    const QString standIn = IsSerif(face) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans");
    const QString condensed = standIn + QStringLiteral(" Condensed");
    return installed.contains(condensed, Qt::CaseInsensitive) ? condensed : standIn;
}
