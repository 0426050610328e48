/*
 * Prints the two linked results on one line, "20 250" for the scaling sources.
 */
#include <cstdio>

#include "ProbeValues.h"

int main() {
    std::printf("%d %d\n", First(), Second());
    return 0;
}
