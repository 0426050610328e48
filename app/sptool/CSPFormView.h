#pragma once
// The state diagram view of the sequence programming tool. For now it holds the
// tool-wide online flag that every part of the tool reads: the drive document sets
// it on each online/offline switch and when it opens the tool, the view from its
// document. 0 (offline) at start; read and written on the user-interface thread.
class CSPFormView {
public:
    static int IsOnline() { return s_online; }
    static void SetOnline(int online) { s_online = online; }

private:
    static inline int s_online = 0;
};
