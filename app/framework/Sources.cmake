target_sources(pvnapp PRIVATE
  framework/AppTexts.cpp
  framework/CCmdTarget.cpp
  framework/CDocument.cpp
  framework/CFrameWnd.cpp
  framework/CMDIChildWnd.cpp
  framework/CMDIFrameWnd.cpp
  framework/CMessageSinkHandler.cpp
  framework/CMultiDocTemplate.cpp
  framework/CPostTarget.cpp
  framework/CView.cpp
  framework/CWinApp.cpp
  framework/CWorkerThread.cpp
  framework/QtUserPrompt.cpp
  framework/ScriptedPrompt.cpp
  framework/UiThread.cpp
  framework/WindowPlacement.cpp
)
