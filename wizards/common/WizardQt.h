#pragma once
// Texts between the object model (CString) and Qt (QString).
#include <QString>

#include "CString.h"

inline QString ToQString(const CString& text) { return QString::fromStdWString(text.str()); }
inline CString ToCString(const QString& text) { return CString(text.toStdWString()); }
