#pragma once
// The pictures of the Files windows (drive models, versions, view buttons, the
// download differences' kind rows), from the SVG files in the Qt resources.
#include <QIcon>

namespace filesimages {
// The image of that name (":/files/images/<name>.svg").
QIcon Icon(const char* name);
// A drive model's picture: AC or DC.
QIcon DriveIcon(bool dcDrive);
} // namespace filesimages
