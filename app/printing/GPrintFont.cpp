/*
 * Builds printer fonts as plain values; the short form fills in regular weight and the default
 * character set.
 */
#include "GPrintFont.h"

#include <utility>

GPrintFont GPrintFont::CreatePointFont(int pointTenths, std::wstring face) {
    return GPrintFont{std::move(face), pointTenths, 400, 1};
}

GPrintFont GPrintFont::CreatePointFontIndirect(int heightTenths, int weight, int charSet, std::wstring face) {
    return GPrintFont{std::move(face), heightTenths, weight, charSet};
}
