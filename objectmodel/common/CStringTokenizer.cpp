/*
 * Cuts tokens off the front of m_remaining; a flag marks that the rest, free of delimiters, is the
 * last token. With "a b", the first call returns "a" and sets the flag, the second returns "b".
 */
#include "CStringTokenizer.h"

CStringTokenizer::CStringTokenizer(const CString& text) : m_text(text), m_remaining(text) {}

CString CStringTokenizer::NextToken() {
    if (m_lastTokenPending) {
        m_lastTokenPending = 0;
        return m_remaining;
    }
    const int p = m_remaining.Find(m_delimiter);
    const CString token = p < 0 ? CString() : m_remaining.Left(p);
    if (p >= 0) m_remaining = m_remaining.Mid(p + m_delimiter.GetLength());
    if (m_remaining.Find(m_delimiter) < 0) m_lastTokenPending = 1;
    return token;
}

bool CStringTokenizer::HasMoreTokens() { return m_remaining.Find(m_delimiter) >= 0 || m_lastTokenPending != 0; }
