#pragma once
// The sequence programming tool's online flag, one for the whole program: the
// drive document sets it on every online/offline switch and when it opens the
// tool; the tool reads it (CSPFormView::IsOnline). User-interface thread only.
inline int SPToolOnline = 0;
