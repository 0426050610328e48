// Loads any bytes as a backup file, and saves any bytes as a backup image and loads
// it again (the digest keeps random files out of the deeper code); then asks for
// every subset.
#include <cstddef>
#include <cstdint>

#include "CSAPBackupRestoreFileManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    // The key's settings file is looked for in the scratch folder, not wherever the fuzzer runs.
    CSAPBackupRestoreFileManager::SetSettingsDirectory(CString::FromUtf8(pvnfuzz::ScratchDir().string()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const CString path = pvnfuzz::ScratchFile("b.var");
    CSAPBackupRestoreFileManager manager(path);
    const bool asImage = data[0] & 1;
    if (asImage) {
        const CByteArray image(data + 1, data + size);
        pvnfuzz::Check(CSAPBackupRestoreFileManager::SaveBackupFile(path, image));
        pvnfuzz::Check(manager.LoadBackupFile(path));
        CByteArray whole;
        pvnfuzz::Check(manager.GetSubsetData(0, whole) == !image.empty());
        pvnfuzz::Check(whole == image);
    } else {
        pvnfuzz::WriteScratch(path, data + 1, size - 1);
        manager.LoadBackupFile(path);
    }
    manager.IsNewDownloadInterface();
    for (BYTE subset = 0; subset <= 6; ++subset) {
        CByteArray out;
        manager.SubSetExistInFile(subset);
        manager.GetSubsetData(subset, out);
    }
    pvnfuzz::ClearErrors();
    return 0;
}
