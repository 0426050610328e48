#include "FilesImages.h"

// Qt resources of a static library are registered by name from outside any namespace.
static void InitFilesResources() { Q_INIT_RESOURCE(Files); }

namespace filesimages {

QIcon Icon(const char* name) {
    static const bool registered = [] {
        InitFilesResources();
        return true;
    }();
    (void)registered;
    return QIcon(QStringLiteral(":/files/images/%1.svg").arg(QLatin1String(name)));
}

QIcon DriveIcon(bool dcDrive) { return Icon(dcDrive ? "drive-dc" : "drive-ac"); }

} // namespace filesimages
