/*
 * Creates the process's one library object on first use, thread-safely.
 */
#include "CCommLibrary.h"

CCommLibrary& CCommLibrary::Instance() {
    static CCommLibrary library;
    return library;
}
