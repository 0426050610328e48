/*
 * Gives page code compile-time names for table indices, as the exchange helpers of CWizDlg take an
 * index and not a parameter number. The constants are inline, so all source files that include
 * them share one definition.
 */
#pragma once
// The table indices of the parameters the pages address, by parameter number
// (CParInfo::IndexOf): P106 is the index of parameter 106.
#include "CParInfo.h"

namespace pvn::kolmar {

// Each initializer is evaluated by the compiler, so CParInfo::IndexOf has to stay constexpr.
// Passing 106 itself where P106 is meant would address a different table entry.
inline constexpr int P101 = CParInfo::IndexOf(101), P102 = CParInfo::IndexOf(102), P103 = CParInfo::IndexOf(103),
                     P104 = CParInfo::IndexOf(104), P105 = CParInfo::IndexOf(105), P106 = CParInfo::IndexOf(106);
inline constexpr int P201 = CParInfo::IndexOf(201), P203 = CParInfo::IndexOf(203), P204 = CParInfo::IndexOf(204);
inline constexpr int P303 = CParInfo::IndexOf(303), P304 = CParInfo::IndexOf(304), P307 = CParInfo::IndexOf(307),
                     P308 = CParInfo::IndexOf(308), P317 = CParInfo::IndexOf(317), P318 = CParInfo::IndexOf(318);
inline constexpr int P402 = CParInfo::IndexOf(402);
inline constexpr int P502 = CParInfo::IndexOf(502), P503 = CParInfo::IndexOf(503), P505 = CParInfo::IndexOf(505),
                     P506 = CParInfo::IndexOf(506), P509 = CParInfo::IndexOf(509), P510 = CParInfo::IndexOf(510),
                     P511 = CParInfo::IndexOf(511), P515 = CParInfo::IndexOf(515), P516 = CParInfo::IndexOf(516),
                     P517 = CParInfo::IndexOf(517);
inline constexpr int P701 = CParInfo::IndexOf(701);

}   // namespace pvn::kolmar
