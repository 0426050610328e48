#pragma once
// Conversions between the libraries' wide string and Qt's string.
#include <QString>

#include "CString.h"

inline QString ToQString(const CString& text) { return QString::fromStdWString(text.str()); }
inline CString FromQString(const QString& text) { return CString(text.toStdWString()); }
