/*
 * Sends a new speed for one of the drive's channels and returns the status; it leaves the speed of
 * the library's own port alone.
 */
#include "CCommunicationObject.h"

#include "SapMessages.h"

WORD CCommunicationObject::WriteCommunicationSpeed(WORD node, WORD channel, DWORD speed) {
    pvn::sap::NoFields answer;
    return Call<pvn::sap::WriteCommunicationSpeed>(node, {channel, speed}, answer);
}
