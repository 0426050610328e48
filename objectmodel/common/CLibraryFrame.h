#pragma once
// The frame every part of the object model relies on when it cites a text by its
// number or shows a message box: the language library's handle, handed in once by
// the program, and the lookups through it.
#include <atomic>

#include "CString.h"
#include "LanguageLibrary.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CLibraryFrame {
public:
    // Written once at start-up, before any drive exists; read from any thread.
    static void SetResourceHandle(pvn::ResourceHandle handle);
    static pvn::ResourceHandle GetResourceHandle();

    // The text with that number, or an empty text when there is no handle yet or
    // the table lacks the number.
    static CString LoadText(UINT id);
    // The text with every occurrence of each placeholder replaced by plain text.
    static CString ReplaceAll(CString text, const CString& placeholder, const CString& value);
    // A plain message box through the message sink; returns the answer. A box
    // that asks nothing waits while a hold lives on this thread (CHeldMessages),
    // and on a timer thread it is handed over without waiting.
    static int ShowMessage(const CString& text, UINT style = pvn::MB_OK);

    // The caption of the library's message boxes.
    static const wchar_t* Caption() { return L"pvnbo32"; }

private:
    static std::atomic<pvn::ResourceHandle> s_resourceHandle;
};
