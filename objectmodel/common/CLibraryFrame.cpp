/*
 * Gives text lookups and message boxes one shared resource handle, kept in an atomic so that
 * threads can read it without a lock.
 */
#include "CLibraryFrame.h"

#include "CHeldMessages.h"
#include "MessageSink.h"

std::atomic<pvn::ResourceHandle> CLibraryFrame::s_resourceHandle{nullptr};

void CLibraryFrame::SetResourceHandle(pvn::ResourceHandle handle) { s_resourceHandle.store(handle); }

pvn::ResourceHandle CLibraryFrame::GetResourceHandle() { return s_resourceHandle.load(); }

CString CLibraryFrame::LoadText(UINT id) { return pvn::LoadResourceString(GetResourceHandle(), id); }

CString CLibraryFrame::ReplaceAll(CString text, const CString& placeholder, const CString& value) {
    text.Replace(placeholder, value);
    return text;
}

int CLibraryFrame::ShowMessage(const CString& text, UINT style) {
    // A held box has not been shown yet, so the caller gets the style's default answer at once.
    if (CHeldMessages::Hold(text, Caption(), style)) return pvn::MessageSink::DefaultAnswer(style);
    return pvn::MessageSink::Show(text, Caption(), style);
}
