#pragma once
// The backup image the backup tests keep in a simulated SAP drive's mass
// storage, and the files of the drive's directory it and user parameter set 1
// are kept in.
#include <cstddef>
#include <vector>

#include "CSAPMassStorage.h"
#include "WinTypes.h"

namespace online {

constexpr WORD kBackupStorage = 2;
inline const CSAPMassStorage::FileKey kImageKey{kBackupStorage, 1, 3};
inline const CSAPMassStorage::FileKey kUserSet1Key{kBackupStorage, 1, 5};

// A backup image of the new layout: header of 48 bytes, the subset table from
// byte 24 (whole image, user parameter set 1 at byte 100 of 4000 bytes).
inline std::vector<BYTE> NewLayoutImage() {
    std::vector<BYTE> image(6000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 7 + 3);
    const auto put = [&image](std::size_t offset, DWORD value) {
        const WORD low = value & 0xFFFF, high = value >> 16;
        image[offset] = low >> 8;
        image[offset + 1] = low & 0xFF;
        image[offset + 2] = high >> 8;
        image[offset + 3] = high & 0xFF;
    };
    put(0, 0x04030201);
    put(4, 48);
    put(12, 24);
    put(20, 44);
    put(24, 0);
    put(28, 100);
    put(100, 4000);
    for (std::size_t entry : {32u, 36u, 40u}) put(entry, 0xFFFFFFFF);
    return image;
}

}   // namespace online
