#pragma once
// Splits a text at a one-character delimiter, a token per call. Callers take a
// fixed number of tokens: after the last one, calls alternate between an empty
// token and the last token again.
#include "CString.h"

class CStringTokenizer {
public:
    explicit CStringTokenizer(const CString& text);
    virtual ~CStringTokenizer() = default;

    void SetDelimiter(const CString& delimiter) { m_delimiter = delimiter; }
    virtual CString NextToken();
    virtual bool HasMoreTokens();

private:
    CString m_text;
    CString m_remaining;
    CString m_delimiter{L" "};
    int m_lastTokenPending = 0;
};
