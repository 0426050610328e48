#pragma once
// The browser's eleven row images (17 by 17 pixels, in the order of
// browser::RowImage) and the parameter image of the subset dialog, drawn from the SVG files in the Qt resources the first
// time they are asked for, at the screen's pixel ratio.
#include <QPixmap>
#include <vector>

namespace browser {
constexpr int kImageSize = 17;
// After the row images: a parameter in the subset dialog's tree and list.
constexpr int kSubsetParameterImage = 11;
const std::vector<QPixmap>& RowImages();
} // namespace browser
