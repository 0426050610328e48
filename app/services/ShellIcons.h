#pragma once
// The shell's images: "name" is one of images/*.svg, shown from its PNG
// renderings (16, 24, 32 and 48 pixels). The file for a size is read when the
// image is first drawn at that size, so making the icons costs nothing at start.
#include <QIcon>

namespace ShellIcons {
QIcon Icon(const char* name);
} // namespace ShellIcons
