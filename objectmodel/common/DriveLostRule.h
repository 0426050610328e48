#pragma once
// When the program counts a drive as lost: after this many operations in a row
// on its node got nothing usable from it (no answer, a garbled one or one too
// late), provided that none of them got any answer at all, or that they have
// lasted as long as this many unanswered operations take (each every attempt's
// time-out): a drive that only garbles or only answers late is lost as a
// silent one is, and a few such answers in a row are a passing fault.
// Operations on other nodes (a scan of empty addresses) never count. The bus
// applies it (CCommunicationFacade::HasLostTheDrive); the status updates and
// the monitor both go by it.
namespace drivelost {
inline constexpr unsigned kUnansweredOperations = 3;
} // namespace drivelost
