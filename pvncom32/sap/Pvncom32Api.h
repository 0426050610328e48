#pragma once
// Marks the classes libpvncom32.so exports.
#ifndef PVNCOM32_API
#define PVNCOM32_API __attribute__((visibility("default")))
#endif
