/*
 * Sends SAP requests for version and language words through Call and CallWord; Disconnect goes to
 * CSAPConnection instead, since connections are kept there per node, not in this object.
 */
#include "CSAPObject.h"

#include "SapMessages.h"

using namespace pvn::sap;

WORD CSAPObject::Disconnect(WORD node) { return CSAPConnection::Disconnect(node); }

WORD CSAPObject::ReadSAPVersion(WORD node, WORD& version) {
    return CallWord<pvn::sap::ReadSAPVersion>(node, {}, version);
}

WORD CSAPObject::WriteSAPVersion(WORD node, WORD version) {
    NoFields answer;
    return Call<pvn::sap::WriteSAPVersion>(node, {version}, answer);
}

WORD CSAPObject::ReadTextAndLanguageSupport(WORD node, WORD& value) {
    return CallWord<pvn::sap::ReadTextAndLanguageSupport>(node, {}, value);
}
