/*
 * Does the arithmetic of placing text. ForEachLine gets its lines from SplitLines, strips leftover
 * line breaks from each and hands it to the canvas, which measures it and lets ClipLine choose the
 * characters that fit. SplitLines returns views, so the text must outlive them.
 */
#include "GTextLayout.h"

#include <numeric>
#include <string>

#include "IPrintCanvas.h"

std::vector<std::wstring_view> GTextLayout::SplitLines(std::wstring_view text, unsigned format) {
    std::vector<std::wstring_view> lines;
    if (format & printformat::DT_SINGLELINE) {
        lines.push_back(text);
        return lines;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find(L'\n', start);
        std::wstring_view line = text.substr(start, feed == std::wstring_view::npos ? std::wstring_view::npos : feed - start);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::wstring_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

std::wstring GTextLayout::WithoutLineBreaks(std::wstring_view text) {
    std::wstring plain;
    plain.reserve(text.size());
    for (wchar_t c : text)
        if (c != L'\n' && c != L'\r') plain.push_back(c);
    return plain;
}

// Four advances of 10 centred between 0 and 25 start at -15 / 2 = -7; the first character is
// dropped, the next two are kept from x = 3, and the fourth would end at 33, so first is 1 and
// count 2.
GClippedLine GTextLayout::ClipLine(std::span<const int> advances, int left, int right, unsigned format) {
    const int total = std::accumulate(advances.begin(), advances.end(), 0);
    int x = left;
    if (format & printformat::DT_CENTER)
        x = left + (right - left - total) / 2;
    else if (format & printformat::DT_RIGHT)
        x = right - total;

    GClippedLine line;
    std::size_t i = 0;
    for (; i < advances.size() && x < left; ++i) x += advances[i];   // cut at the left edge
    line.first = i;
    line.x = x;
    for (; i < advances.size() && x + advances[i] <= right; ++i) x += advances[i];
    line.count = i - line.first;
    return line;
}
