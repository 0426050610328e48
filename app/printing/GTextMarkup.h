#pragma once
// The markup of the report's short texts cut into segments. A segment ends at a
// mark, and the mark says where the next one goes: U+001F centred on the same
// line, U+001E right-aligned on the same line, a line feed left-aligned one line
// lower. U+001C inside a segment puts dot leaders before the next segment. Each
// of U+001F, U+001E and U+001C doubled stands for the character itself.
#include <string>
#include <string_view>
#include <vector>

struct GMarkupSegment {
    enum Align { Left, Centre, Right };
    std::wstring text;
    Align align = Left;
    bool newLine = false;   // starts one line below the segment before
    bool leaders = false;   // dot leaders go before it
};

class GTextMarkup {
public:
    static constexpr wchar_t kCentre = L'\x1F';
    static constexpr wchar_t kRight = L'\x1E';
    static constexpr wchar_t kLeaders = L'\x1C';
    static constexpr wchar_t kLineBreak = L'\n';

    static std::vector<GMarkupSegment> Parse(std::wstring_view text);
};
