#pragma once
// Marks the operations of a Stop. The bus holds nothing of what it believes
// against them: a drive declared lost is asked all the same, with all the
// attempts of the settings, and an operation of a Stop takes the port before
// every other operation waiting for it. The mark belongs to the calling
// thread, so the control panels' ordinary writes carry it without a
// parameter through the layers between them and the bus. Begin and End nest.
class CStopCommand {
public:
    static void Begin();
    static void End();
    static bool OnThisThread();
};
