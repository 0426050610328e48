#pragma once
// A tree node's index and name, kept together in one block from the node pool:
// a tree read from a file makes thousands of nodes in a row, and one block for
// both texts, taken as the node itself is, costs far less than two strings.
#include <cstddef>
#include <cstdint>
#include <string_view>

class CNodeText {
public:
    CNodeText() = default;
    CNodeText(std::wstring_view index, std::wstring_view name) { Set(index, name); }
    ~CNodeText();
    CNodeText(const CNodeText&) = delete;
    CNodeText& operator=(const CNodeText&) = delete;

    std::wstring_view Index() const { return std::wstring_view(m_text, m_indexLength); }
    std::wstring_view Name() const { return std::wstring_view(m_text + m_indexLength, m_nameLength); }
    // Either text may be a view of this node's own texts.
    void Set(std::wstring_view index, std::wstring_view name);

private:
    // Lengths in 32 bits: a tree holds many nodes, and no index or name comes near.
    wchar_t* m_text = nullptr;   // null while both texts are empty
    std::uint32_t m_indexLength = 0;
    std::uint32_t m_nameLength = 0;
};
