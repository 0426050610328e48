#include "CWizardApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "CQtWizardPrompt.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWizardPlugin.h"
#include "CWizardSheet.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

QString CWizardApp::TextFolder(const char* pluginName) { return QString(":/%1/texts").arg(pluginName); }

// The program makes German the application's default locale when it runs in
// German; a plug-in built with German tables beside its own then shows those.
QString CWizardApp::TextFolderInUse(const char* pluginName) {
    const QString folder = TextFolder(pluginName);
    const QString german = folder + "/ger";
    return QLocale().language() == QLocale::German && QDir(german).exists() ? german : folder;
}

int CWizardApp::Run(const CWizardPlugin& plugin, CTarget* drive, IWizardPrompt* prompt) {
    if (!drive) return plugin.resultWithoutDrive;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: no GUI application to show the wizard in", plugin.name);
        return WIZ_RESULT_NONE;
    }
    CWizardStringTable texts;
    CString error;
    if (!texts.LoadFolder(TextFolderInUse(plugin.name), error)) {
        qWarning("%s: %s", plugin.name, error.ToUtf8().c_str());
        return WIZ_RESULT_NONE;
    }
    CQtWizardPrompt boxes(texts);
    CWizardApp app(plugin, prompt ? *prompt : boxes, std::move(texts));
    return app.RunWizardSheet(drive);
}

namespace {
// The name the user knows the wizard by: the sheet's caption in its own texts,
// or the plug-in's name when its texts give none.
CString WizardName(const CWizardPlugin& plugin, const CWizardStringTable& texts) {
    const CString name = texts.LoadString(CWizardApp::kWizardNameText);
    return name.IsEmpty() ? CString::FromUtf8(plugin.name) : name;
}
}   // namespace

CWizardApp::CWizardApp(const CWizardPlugin& plugin, IWizardPrompt& prompt, CWizardStringTable texts)
    : m_plugin(plugin),
      m_name(WizardName(plugin, texts)),
      m_prompt(prompt),
      m_texts(std::move(texts)),
      m_tools(prompt, m_texts, m_name, plugin.binding) {}

int CWizardApp::RunWizardSheet(CTarget* drive) {
    if (m_plugin.runSheet)
        m_plugin.runSheet(*this, drive);
    else if (std::unique_ptr<CWizardSheet> sheet = m_plugin.createSheet(*this, drive)) sheet->DoModal();
    return m_resultCode;
}

BOOL CWizardApp::ReidentifyDrive(CTarget* drive) {
    if (!drive) return FALSE;
    bool done = false;
    {
        CWaitCursor wait;
        done = drive->ReidentifyDrive();
    }
    // The tree is built anew: nothing of the old one is to be put back.
    m_tools.ForgetPreviews();
    if (done) {
        SetResultCode(WIZ_RESULT_REIDENTIFIED);
        return TRUE;
    }
    SetResultCode(WIZ_RESULT_REIDENTIFY_FAILED);
    m_prompt.Show(m_texts.LoadString(kReidentifyFailedText), m_name, pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
    return FALSE;
}

QPixmap CWizardApp::LoadBitmap(UINT id) const {
    for (const char* kind : {"svg", "png"}) {
        const QString path = QString(":/%1/images/%2.%3").arg(m_plugin.name).arg(id).arg(kind);
        if (QFile::exists(path)) return QPixmap(path);
    }
    return QPixmap();
}
