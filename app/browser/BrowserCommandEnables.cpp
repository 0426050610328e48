/*
 * Reading needs only an unblocked connection, while writing also needs the document to be offline.
 */
#include "BrowserCommandEnables.h"

BrowserEnables BrowserCommandEnables(const BrowserDocState& state) {
    BrowserEnables enables;
    enables.upload = enables.uploadAll = !state.connectionBlocked;
    enables.download = enables.downloadAll = !state.connectionBlocked && !state.online;
    return enables;
}
