// Version of the drive communication library.
extern "C" __attribute__((visibility("default"))) const char* pvncom32Version() { return "2.0"; }
