// The facade's SAP service objects: one of each for the whole library.
#include "CCommunicationFacade.h"

namespace {
// Each type gets its own static object, built on the first call and kept until the program ends.
// C++ makes that first construction thread-safe, but not later use of the object.
template <class Object>
Object* TheObject() {
    static Object object;
    return &object;
}
} // namespace

// Repeated calls return the same pointer, so callers share the object and must not delete it. The
// same holds for the other getters here.
CDriveObject* CCommunicationFacade::SAPGetDrive() { return TheObject<CDriveObject>(); }
CSAPObject* CCommunicationFacade::SAPGetSAP() { return TheObject<CSAPObject>(); }
CParameterObject* CCommunicationFacade::SAPGetParameterObject() { return TheObject<CParameterObject>(); }
CParameterSignalGroupObject* CCommunicationFacade::SAPGetParameterSignalGroupObject() {
    return TheObject<CParameterSignalGroupObject>();
}
CDriveTextsObject* CCommunicationFacade::SAPGetDriveTextsObject() { return TheObject<CDriveTextsObject>(); }
CFaultLoggerObject* CCommunicationFacade::SAPGetFaultLoggerObject() { return TheObject<CFaultLoggerObject>(); }
CPanelDisplayObject* CCommunicationFacade::SAPGetPanelDisplayObject() { return TheObject<CPanelDisplayObject>(); }
CCommunicationObject* CCommunicationFacade::SAPGetCommunication() { return TheObject<CCommunicationObject>(); }
CMassStorageDeviceObject* CCommunicationFacade::SAPGetMassStorageDeviceObject() {
    return TheObject<CMassStorageDeviceObject>();
}
// Asks the base class directly, so the answer belongs to no particular service object and none is
// created for it.
bool CCommunicationFacade::SAPIsBackgroundMessagingInProgress() { return CSAPBase::IsBackgroundMessagingInProgress(); }
