#pragma once
// The state an update handler gives one command: enabled, checked, text. What a
// handler leaves unset keeps the command's state, except the enabled state: a
// command nobody enables explicitly is enabled exactly when some target in the
// routing chain handles it.
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_checked = check != 0; }
    void SetText(const CString& text) { m_text = text; }

    UINT GetID() const { return m_nID; }
    const std::optional<bool>& Enabled() const { return m_enabled; }
    const std::optional<bool>& Checked() const { return m_checked; }
    const std::optional<CString>& Text() const { return m_text; }

private:
    UINT m_nID;
    std::optional<bool> m_enabled;
    std::optional<bool> m_checked;
    std::optional<CString> m_text;
};
