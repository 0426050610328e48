/*
 * Holds the settings and transfer state that all SAP service objects in the process share. An
 * abort request stays set until ClearAbortRequest, so it stops each transfer that polls it
 * meanwhile, not just one.
 */
#include "CSAPBase.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_forceSpeed{0};
std::atomic<WORD> g_systemCommand{0};
std::atomic<bool> g_abortRequested{false};
// A count rather than a flag: when one of two overlapping transfers ends, it drops from 2 to 1 and
// messaging still reads as in progress.
std::atomic<int> g_transfers{0};
CSAPBase::CExtendedParameterSetConfiguration g_extendedSet;
} // namespace

void CSAPBase::SetForceSAPSpeed(const DWORD& speed) { g_forceSpeed.store(speed); }
DWORD CSAPBase::GetForceSAPSpeed() { return g_forceSpeed.load(); }

CSAPBase::CExtendedParameterSetConfiguration& CSAPBase::GetExtendedParameterSetConfiguration() { return g_extendedSet; }

WORD CSAPBase::GetInternalParameterSystemCommand() { return g_systemCommand.load(); }
void CSAPBase::SetInternalParameterSystemCommand(WORD command) { g_systemCommand.store(command); }

void CSAPBase::AskToAbortSAPService() { g_abortRequested.store(true); }
void CSAPBase::ClearAbortRequest() { g_abortRequested.store(false); }
bool CSAPBase::IsAbortRequested() { return g_abortRequested.load(); }

bool CSAPBase::IsBackgroundMessagingInProgress() { return g_transfers.load() > 0; }

CSAPBase::CBackgroundTransfer::CBackgroundTransfer() { ++g_transfers; }
CSAPBase::CBackgroundTransfer::~CBackgroundTransfer() { --g_transfers; }
