// A wizard plug-in for tests that lacks the entry point.
extern "C" __attribute__((visibility("default"))) int StartWizard() { return 0; }
