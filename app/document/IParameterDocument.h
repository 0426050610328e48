#pragma once
// The drive document as its file, save and backup classes see it
// (CParameterFileLoad, CParameterDocSave): its drive and tree, its online state
// and connection, and the few steps they take on it. CDriveDoc is the one.
#include <memory>

#include "CString.h"

class CDocument;
class CDriveBuilder;
class CParameterSet;
class CTarget;
class CTargetDirector;

class IParameterDocument {
public:
    virtual ~IParameterDocument() = default;

    // The framework's document: its views, path, open step.
    virtual CDocument& Document() = 0;
    virtual CTarget* GetTarget() const = 0;
    virtual CParameterSet* GetParameterSet() const = 0;
    virtual bool IsOnline() const = 0;
    virtual void SetOnline(bool online) = 0;
    // 0 while the document holds the serial connection.
    virtual int IsConnectionBlocked() const = 0;
    virtual void SetValuesModified(bool modified) = 0;
    // Every browser view builds its rows again.
    virtual void UpdateBrowserViews() = 0;
    // Takes the drive a scan found (or a builder made from a file) into the document, offline.
    virtual bool AttachTarget(CTargetDirector* director, CDriveBuilder* builder) = 0;
    // The tree read from the file replaces the drive's.
    virtual bool LoadParameterFile(const CString& path, std::unique_ptr<CParameterSet> read) = 0;

protected:
    IParameterDocument() = default;
    IParameterDocument(const IParameterDocument&) = default;
    IParameterDocument& operator=(const IParameterDocument&) = default;
};
