#pragma once
// Symbols of the object model's interface stay visible; everything else is hidden.
#define PVNBO32_API __attribute__((visibility("default")))
