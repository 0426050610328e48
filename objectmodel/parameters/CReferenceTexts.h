#pragma once
// Three reference texts of a drive value or a parameter, held on the heap only once
// one of them is set: most values have none, and a tree holds thousands of values.
#include <array>
#include <memory>

#include "CString.h"

class CReferenceTexts {
public:
    static constexpr std::size_t kCount = 3;

    const CString& Get(std::size_t slot) const { return m_texts ? (*m_texts)[slot] : Empty(); }
    void Set(std::size_t slot, CString text) {
        if (!m_texts) {
            if (text.IsEmpty()) return;
            m_texts = std::make_unique<std::array<CString, kCount>>();
        }
        (*m_texts)[slot] = std::move(text);
    }

private:
    static const CString& Empty() {
        static const CString empty;
        return empty;
    }

    std::unique_ptr<std::array<CString, kCount>> m_texts;
};
