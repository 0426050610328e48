#include "CSAPBackupRestoreFileManager.h"

#include <nettle/blowfish.h>
#include <nettle/md5.h>

#include "CBackupSettings.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "FilesTestSupport.h"

namespace {

using pvntest::ReadBytes;
using pvntest::Wide;
using pvntest::WriteBytes;
using Manager = CSAPBackupRestoreFileManager;

CByteArray Hex(const std::string& hex) {
    CByteArray bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}
std::string HexOf(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}
std::string Md5(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    std::string text = HexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// A file with any length text and body, and a digest that matches the body.
std::string FileOf(const std::string& lengthText, const std::string& body) { return lengthText + Md5(body) + body; }

// Puts a 32-bit field in the image's form: low word first, each word high byte first.
void PutField(CByteArray& image, std::size_t offset, DWORD value) {
    if (image.size() < offset + 4) image.resize(offset + 4, 0);
    image[offset] = static_cast<BYTE>(value >> 8);
    image[offset + 1] = static_cast<BYTE>(value);
    image[offset + 2] = static_cast<BYTE>(value >> 24);
    image[offset + 3] = static_cast<BYTE>(value >> 16);
}

class BackupFileTest : public pvntest::FileTest {
protected:
    // Why a file whose deciphered image is not sound was refused.
    static CString NotSound(const CString& path) {
        return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(925), L"REPLACE", path);
    }
    void SetUp() override {
        FileTest::SetUp();
        Manager::SetSettingsDirectory(Wide(m_dir));
    }
    void TearDown() override {
        Manager::SetCipherKey(L"");
        Manager::SetSettingsDirectory(L"");
        FileTest::TearDown();
    }
    // A new-interface image: header of 48 bytes, a table from 12 to 12 + tableLength,
    // and subsets 2 to 5 at the given offsets (0xFFFFFFFF: absent), each of its length.
    static CByteArray NewImage(DWORD tableLength, std::array<DWORD, 4> offsets) {
        CByteArray image(48, 0x11);
        PutField(image, 0, 0x01020304);
        PutField(image, 4, 48);
        PutField(image, 12, 100);
        PutField(image, 20, 100 + tableLength);
        PutField(image, 24, 0);
        for (std::size_t k = 0; k < 4; ++k) PutField(image, 28 + 4 * k, offsets[k]);
        for (DWORD offset : offsets) {
            if (offset == 0xFFFFFFFF) continue;
            image.resize(std::max<std::size_t>(image.size(), offset + 6), 0);
            PutField(image, offset, 6);
            image[offset + 4] = static_cast<BYTE>(offset);
            image[offset + 5] = 0xEE;
        }
        return image;
    }
    bool SaveAndLoad(Manager& manager, const CByteArray& image) {
        return Manager::SaveBackupFile(WidePath("b.var"), image) && manager.LoadBackupFile(WidePath("b.var"));
    }
};

TEST(BackupCipher, NettleMeetsThePublishedVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},   // a key of four bytes
    };
    for (const Vector& v : vectors) {
        const CByteArray key = Hex(v.key), plain = Hex(v.plain);
        blowfish_ctx ctx;
        blowfish_set_key(&ctx, key.size(), key.data());
        uint8_t out[8];
        blowfish_encrypt(&ctx, 8, out, plain.data());
        EXPECT_EQ(HexOf(std::string_view(reinterpret_cast<char*>(out), 8)), v.cipher) << v.key;
    }
    EXPECT_EQ(Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST_F(BackupFileTest, FileLayoutFollowsTheKeyAndTheByteOrder) {
    // The four-byte published vector, through the file: F0 E1 D2 C3 as the key text.
    Manager::SetCipherKey(L"\u00F0\u00E1\u00D2\u00C3");
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("v.var"), Hex("FEDCBA9876543210")));
    const std::string file = ReadBytes(Path("v.var"));
    ASSERT_EQ(file.size(), 42u + 8 + 16);
    EXPECT_EQ(file.substr(0, 10), "0000000008");
    EXPECT_EQ(HexOf(file.substr(42, 8)), "BE1E639408640F05");
    EXPECT_EQ(file.substr(10, 32), Md5(file.substr(42)));
    // After the image the digest of the plain image, enciphered with it.
    blowfish_ctx cipher;
    const CByteArray key = Hex("F0E1D2C3");
    blowfish_set_key(&cipher, key.size(), key.data());
    std::string plainDigest(16, '\0');
    blowfish_decrypt(&cipher, 16, reinterpret_cast<uint8_t*>(plainDigest.data()),
                     reinterpret_cast<const uint8_t*>(file.data() + 50));
    const CByteArray plain = Hex("FEDCBA9876543210");
    std::string expected = Md5(std::string(plain.begin(), plain.end()));
    for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(HexOf(plainDigest), expected);

    // Without a key handed in or a settings file the key is the first four bytes of text 74, "Parv".
    Manager::SetCipherKey(L"");
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("p.var"), Hex("0001020304050607")));
    EXPECT_EQ(HexOf(ReadBytes(Path("p.var")).substr(42, 8)), "F655CC71ABEC661D");
    Manager::SetCipherKey(L"Parvane 2 backup");
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("q.var"), Hex("0001020304050607")));
    EXPECT_EQ(ReadBytes(Path("q.var")), ReadBytes(Path("p.var")));
}

TEST_F(BackupFileTest, ImagesOfAnyLengthComeBackExactly) {
    for (std::size_t length : {0u, 1u, 7u, 8u, 13u, 16u, 1000u}) {
        CByteArray image(length);
        for (std::size_t i = 0; i < length; ++i) image[i] = static_cast<BYTE>(i * 37 + 5);
        ASSERT_TRUE(Manager::SaveBackupFile(WidePath("b.var"), image));
        const std::string file = ReadBytes(Path("b.var"));
        EXPECT_EQ(file.substr(0, 10), CString::FormatC(L"%010d", static_cast<int>(length)).ToUtf8());
        EXPECT_EQ(file.size(), 42 + (length + 7) / 8 * 8 + 16);
        Manager manager(WidePath("b.var"));
        ASSERT_TRUE(manager.LoadBackupFile(WidePath("b.var"))) << length;
        CByteArray whole;
        ASSERT_EQ(manager.GetSubsetData(0, whole), length > 0);
        if (length > 0) {
            EXPECT_EQ(whole, image);
        }
    }
    EXPECT_EQ(ReadBytes(Path("b.var")).size(), 42u + 1000u + 16u);
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("e.var"), {}));
    const std::string empty = ReadBytes(Path("e.var"));
    EXPECT_EQ(empty.size(), 42u + 16u) << "no image, its digest only";
    EXPECT_EQ(empty.substr(0, 10), "0000000000");
}

TEST_F(BackupFileTest, AnyChangedByteAfterTheHeaderFailsTheChecksum) {
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("b.var"), CByteArray(13, 0x42)));
    const std::string good = ReadBytes(Path("b.var"));
    Manager manager(WidePath("b.var"));
    ASSERT_TRUE(manager.LoadBackupFile(WidePath("b.var")));
    for (std::size_t at : {std::size_t{42}, std::size_t{50}, good.size() - 1}) {   // the last byte is padding
        std::string bad = good;
        bad[at] ^= 0x01;
        WriteBytes(Path("bad.var"), bad);
        CErrorStorage::ClearErrorArray();
        EXPECT_FALSE(manager.LoadBackupFile(WidePath("bad.var"))) << at;
        EXPECT_EQ(CErrorStorage::GetErrorsCopy(),
                  CStringArray{CString(L"Checksum failure in file ") + WidePath("bad.var")});
    }
    // The image of the earlier load is still there.
    CByteArray whole;
    ASSERT_TRUE(manager.GetSubsetData(1, whole));
    EXPECT_EQ(whole, CByteArray(13, 0x42));
}

TEST_F(BackupFileTest, OldInterfaceImageHasOnlyTheWholeImage) {
    CByteArray image{0xAB, 0xB1, 0xAB, 0xB2, 1, 2, 3, 4, 5};
    Manager manager(L"");
    ASSERT_TRUE(SaveAndLoad(manager, image));
    EXPECT_FALSE(manager.IsNewDownloadInterface());
    for (BYTE s = 0; s <= 6; ++s) EXPECT_EQ(manager.SubSetExistInFile(s), s <= 1) << int(s);
    CByteArray out;
    EXPECT_FALSE(manager.GetSubsetData(2, out));
    EXPECT_TRUE(manager.GetSubsetData(1, out));
    EXPECT_EQ(out, image);
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
}

TEST_F(BackupFileTest, NewInterfaceSubsetsFollowTheTable) {
    const CByteArray image = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    Manager manager(L"");
    ASSERT_TRUE(SaveAndLoad(manager, image));
    EXPECT_TRUE(manager.IsNewDownloadInterface());
    const bool exists[] = {true, true, true, true, false, true, false};
    for (BYTE s = 0; s <= 6; ++s) EXPECT_EQ(manager.SubSetExistInFile(s), exists[s]) << int(s);

    CByteArray out;
    ASSERT_TRUE(manager.GetSubsetData(2, out));
    CByteArray expected(image.begin(), image.begin() + 48);
    expected.insert(expected.end(), image.begin() + 60, image.begin() + 66);
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(manager.GetSubsetData(4, out));
    EXPECT_FALSE(manager.GetSubsetData(6, out));
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());

    // A table of 8 bytes holds the entries of subsets 0 to 2 only.
    Manager shortTable(L"");
    ASSERT_TRUE(SaveAndLoad(shortTable, NewImage(8, {60, 70, 76, 80})));
    for (BYTE s = 0; s <= 5; ++s) EXPECT_EQ(shortTable.SubSetExistInFile(s), s <= 2) << int(s);
}

TEST_F(BackupFileTest, FieldsAreLowWordFirstEachHighByteFirst) {
    EXPECT_EQ(Manager::ReadField({0, 0, 0, 0, 0x00, 0x30, 0x00, 0x00}, 4), 48u);
    EXPECT_EQ(Manager::ReadField({0x00, 0x10, 0x00, 0x01}, 0), 65552u);
    EXPECT_EQ(Manager::ReadField({1, 2, 3}, 0), std::nullopt);
    EXPECT_EQ(Manager::ReadField({1, 2, 3, 4}, 1), std::nullopt);
}

TEST_F(BackupFileTest, SubsetFieldsThatPointOutsideTheImageAreRefused) {
    struct Case {
        const char* what;
        CByteArray image;
        const wchar_t* error;
    };
    CByteArray headerTooLong = NewImage(20, {60, 70, 70, 70});
    PutField(headerTooLong, 4, static_cast<DWORD>(headerTooLong.size()));
    CByteArray offsetOutside = NewImage(20, {60, 70, 70, 70});
    PutField(offsetOutside, 28, static_cast<DWORD>(offsetOutside.size()));
    CByteArray lengthFieldCut = NewImage(20, {60, 70, 70, 70});
    PutField(lengthFieldCut, 28, static_cast<DWORD>(lengthFieldCut.size() - 2));
    CByteArray sizeTooLarge = NewImage(20, {60, 70, 70, 70});
    PutField(sizeTooLarge, 60, static_cast<DWORD>(sizeTooLarge.size()));
    CByteArray runsPastTheEnd = NewImage(20, {60, 70, 70, 70});
    PutField(runsPastTheEnd, 60, static_cast<DWORD>(runsPastTheEnd.size() - 50));
    CByteArray noTable{0x00, 0x01, 0x02, 0x03, 0x04, 0x05};   // new interface, too short for any field
    const Case cases[] = {
        {"header", headerTooLong, L"Data processing error. Header size out of bounds"},
        {"offset", offsetOutside, L"Data processing error. Offset to subset out of bounds"},
        {"length field", lengthFieldCut, L"Data processing error. Subset size out of bounds"},
        {"size", sizeTooLarge, L"Data processing error. Subset size out of bounds"},
        {"past the end", runsPastTheEnd, L"Data processing error. Subset size out of bounds"},
        {"no table", noTable, L"Data processing error. Header size out of bounds"},
    };
    for (const Case& c : cases) {
        Manager manager(L"");
        ASSERT_TRUE(SaveAndLoad(manager, c.image)) << c.what;
        CErrorStorage::ClearErrorArray();
        CByteArray out{1};
        EXPECT_FALSE(manager.GetSubsetData(2, out)) << c.what;
        EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{c.error}) << c.what;
        EXPECT_EQ(out, CByteArray{1}) << c.what;
        manager.SubSetExistInFile(5);   // reads only what is there
    }
}

TEST_F(BackupFileTest, FilesThatLieAboutTheirSizeAreRefused) {
    Manager manager(L"");
    ASSERT_TRUE(SaveAndLoad(manager, CByteArray(9, 0x33)));
    const std::string body(16, 'x');
    struct Case {
        const char* what;
        std::string file;
        bool reported;
    };
    const Case cases[] = {
        {"length beyond data", FileOf("0000000017", body), true},
        {"negative length", FileOf("-000000001", body), true},
        {"partial block", FileOf("0000000003", body.substr(0, 13)), true},
        {"shorter than its header", std::string("00000000"), false},
        {"header only, length beyond", FileOf("0000000001", ""), true},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("lie.var"), c.file);
        CErrorStorage::ClearErrorArray();
        EXPECT_FALSE(manager.LoadBackupFile(WidePath("lie.var"))) << c.what;
        EXPECT_EQ(CErrorStorage::GetErrorsCopy().size(), c.reported ? 1u : 0u) << c.what;
        if (c.reported) {
            EXPECT_EQ(CErrorStorage::GetErrorsCopy()[0], CString(L"Data processing error. Image size out of bounds"));
        }
        CByteArray whole;
        ASSERT_TRUE(manager.GetSubsetData(0, whole));
        EXPECT_EQ(whole, CByteArray(9, 0x33)) << c.what;
    }
    EXPECT_FALSE(manager.LoadBackupFile(WidePath("missing.var")));
}

TEST_F(BackupFileTest, KeySettingDecidesTheCipher) {
    const CByteArray image(16, 0x5A);
    Manager::SetCipherKey(L"Abcd");
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("a.var"), image));
    Manager::SetCipherKey(L"");
    Manager manager(L"");
    // Deciphered with another key the image is garbage: refused, never handed out.
    EXPECT_FALSE(manager.LoadBackupFile(WidePath("a.var")));
    CByteArray out;
    EXPECT_FALSE(manager.GetSubsetData(0, out));
    EXPECT_EQ(CErrorStorage::TakeErrors(), CStringArray{NotSound(WidePath("a.var"))});
    Manager::SetCipherKey(L"Abcd-and-more");   // only the first four bytes count
    ASSERT_TRUE(manager.LoadBackupFile(WidePath("a.var")));
    ASSERT_TRUE(manager.GetSubsetData(0, out));
    EXPECT_EQ(out, image);

    // Neither a setting nor the language text: nothing is written or read.
    Manager::SetCipherKey(L"");
    CTarget::SetResourceHandle(nullptr);
    EXPECT_FALSE(Manager::SaveBackupFile(WidePath("n.var"), image));
    EXPECT_FALSE(std::filesystem::exists(Path("n.var")));
    EXPECT_FALSE(manager.LoadBackupFile(WidePath("a.var")));

    // A settings file whose key is empty: the same, and the error store says why.
    CTarget::SetResourceHandle(&m_english);
    WriteBytes(Path("cpvn2.ini"), "[Backup]\r\nCipherKey=\r\n");
    EXPECT_FALSE(Manager::SaveBackupFile(WidePath("n.var"), image));
    EXPECT_FALSE(std::filesystem::exists(Path("n.var")));
    EXPECT_FALSE(manager.LoadBackupFile(WidePath("a.var")));
    const CString notSet = CLibraryFrame::LoadText(900);
    EXPECT_EQ(CErrorStorage::GetErrorsCopy(), (CStringArray{notSet, notSet}));
}

// The key is a setting in cpvn2.ini of the settings folder; a file without it
// gets the default, text 74's first four characters, written back.
TEST_F(BackupFileTest, KeyComesFromTheSettingsFile) {
    const CByteArray image(16, 0x5A);
    auto savedWith = [&](const CString& handedIn) {
        Manager::SetCipherKey(handedIn);
        EXPECT_TRUE(Manager::SaveBackupFile(WidePath("k.var"), image));
        Manager::SetCipherKey(L"");
        return ReadBytes(Path("k.var"));
    };
    const std::string withAbcd = savedWith(L"Abcd");
    const std::string withParv = savedWith(L"Parv");
    const std::string withWxyz = savedWith(L"Wxyz");

    // No settings file: the default, and no file is made.
    EXPECT_EQ(savedWith(L""), withParv);
    EXPECT_FALSE(std::filesystem::exists(Path("cpvn2.ini")));

    // A file without the entry gets the default and keeps what it held.
    WriteBytes(Path("cpvn2.ini"), "[BusSettings]\r\nSAPSpeed=57600\r\n");
    EXPECT_EQ(savedWith(L""), withParv);
    CIniFile written(WidePath("cpvn2.ini"));
    ASSERT_TRUE(written.ReadFile());
    EXPECT_EQ(written.GetValue(L"Backup", L"CipherKey"), CString(L"Parv"));
    EXPECT_EQ(written.GetIntValue(L"BusSettings", L"SAPSpeed"), 57600);

    // The entry decides; a key handed in by the program's settings comes first.
    WriteBytes(Path("cpvn2.ini"), "[Backup]\r\nCipherKey=Wxyz\r\n");
    EXPECT_EQ(savedWith(L""), withWxyz);
    EXPECT_EQ(savedWith(L"Abcd"), withAbcd);
    Manager manager(L"");
    EXPECT_FALSE(manager.LoadBackupFile(WidePath("k.var")));   // enciphered with Abcd, read with Wxyz
    EXPECT_EQ(CBackupSettings(Wide(m_dir)).GetCipherKey(), CString(L"Wxyz"));
    EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{NotSound(WidePath("k.var"))});
}

// Files of older writers have no digest of the plain image: the enciphered part
// is the padded image alone. Such a file is loaded when its image deciphers to
// the shape of a drive image, with the key it was written with, and refused
// otherwise (another key, or an image that is not a drive's), with the reason
// in the error store and the earlier image kept.
TEST_F(BackupFileTest, AnOlderFileWithoutTheImageDigestLoadsOnlyWhenItsImageIsSound) {
    // An older writer's file: the image padded and enciphered with the key, and the digest of that.
    const auto olderFile = [](const CString& keyText, CByteArray image) {
        const std::string ansi = keyText.ToCp1252();
        blowfish_ctx cipher;
        blowfish_set_key(&cipher, ansi.size(), reinterpret_cast<const uint8_t*>(ansi.data()));
        const std::size_t length = image.size();
        image.resize((length + 7) / 8 * 8, 0);
        blowfish_encrypt(&cipher, image.size(), image.data(), image.data());
        const std::string body(image.begin(), image.end());
        return FileOf(CString::FormatC(L"%010d", static_cast<int>(length)).ToUtf8(), body);
    };
    CByteArray oldInterface{0xAB, 0xB1, 0xAB, 0xB2, 1, 2, 3, 4, 5};
    const CByteArray newInterface = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    CByteArray headerOutside = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    PutField(headerOutside, 4, static_cast<DWORD>(headerOutside.size()));
    CByteArray subsetOutside = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    PutField(subsetOutside, 60, 500);
    CByteArray noTable = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    PutField(noTable, 20, 100);   // a table of no entry
    struct Case {
        const char* what;
        const wchar_t* writtenWith;
        CByteArray image;
        bool loads;
    };
    const Case cases[] = {
        {"old interface", L"Parv", oldInterface, true},
        {"new interface", L"Parv", newInterface, true},
        {"old interface, another key", L"Abcd", oldInterface, false},
        {"new interface, another key", L"Abcd", newInterface, false},
        {"header beyond the image", L"Parv", headerOutside, false},
        {"a subset beyond the image", L"Parv", subsetOutside, false},
        {"no subset table", L"Parv", noTable, false},
        {"no image at all", L"Parv", CByteArray(13, 0x42), false},
    };
    Manager manager(L"");
    ASSERT_TRUE(SaveAndLoad(manager, CByteArray{0xAB, 0xB1, 0xAB, 0xB2, 9}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("alt.var"), olderFile(c.writtenWith, c.image));
        CErrorStorage::ClearErrorArray();
        EXPECT_EQ(manager.LoadBackupFile(WidePath("alt.var")), c.loads);
        CByteArray whole;
        ASSERT_TRUE(manager.GetSubsetData(0, whole));
        if (c.loads) {
            EXPECT_EQ(whole, c.image);
            EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
            ASSERT_TRUE(SaveAndLoad(manager, CByteArray{0xAB, 0xB1, 0xAB, 0xB2, 9}));
        } else {
            EXPECT_EQ(whole, (CByteArray{0xAB, 0xB1, 0xAB, 0xB2, 9})) << "the earlier image stays";
            EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{NotSound(WidePath("alt.var"))});
        }
    }
    // A file of this writer is what an older reader reads too: the image is the
    // first L bytes of the deciphered part, whatever follows them.
    const CByteArray image = NewImage(20, {60, 70, 0xFFFFFFFF, 80});
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("neu.var"), image));
    std::string body = ReadBytes(Path("neu.var")).substr(42);
    blowfish_ctx cipher;
    blowfish_set_key(&cipher, 4, reinterpret_cast<const uint8_t*>("Parv"));
    blowfish_decrypt(&cipher, body.size(), reinterpret_cast<uint8_t*>(body.data()),
                     reinterpret_cast<const uint8_t*>(body.data()));
    EXPECT_EQ(body.substr(0, image.size()), std::string(image.begin(), image.end()));
    EXPECT_EQ(body.size() % 8, 0u);
}

TEST_F(BackupFileTest, FailedSaveLeavesTheOldFile) {
    ASSERT_TRUE(Manager::SaveBackupFile(WidePath("b.var"), CByteArray(3, 1)));
    const std::string before = ReadBytes(Path("b.var"));
    EXPECT_FALSE(Manager::SaveBackupFile(WidePath("no-folder/b.var"), CByteArray(3, 2)));
    std::filesystem::create_directory(Path("dir.var"));
    EXPECT_FALSE(Manager::SaveBackupFile(WidePath("dir.var"), CByteArray(3, 2)));
    EXPECT_EQ(ReadBytes(Path("b.var")), before);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"b.var", "dir.var"}));
}

} // namespace
