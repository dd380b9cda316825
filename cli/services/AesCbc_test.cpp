#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/services/AesCbc.h"

namespace {

std::vector<std::uint8_t> hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The block cipher alone: the first block of a chain is the cipher of the
// plaintext combined with the vector, so a plaintext pre-combined with the
// vector encrypts to the plain block cipher's output.
std::vector<std::uint8_t> encryptBlock(const std::vector<std::uint8_t>& key,
                                       std::vector<std::uint8_t> block) {
    for (int i = 0; i < 16; ++i)
        block[i] ^= kUnlockCipherIv[i];
    aesCbcEncrypt(block.data(), 16, key.data());
    return block;
}

TEST(AesCbcTest, BlockKnownAnswers) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // FIPS 197, appendices B and C.1.
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encryptBlock(hex(c.key), hex(c.plain)), hex(c.cipher)) << c.key;
}

// NIST SP 800-38A F.2.1 (CBC-AES128.Encrypt), whose vector differs from ours:
// its first plaintext block is re-based onto our vector, the chain does the rest.
TEST(AesCbcTest, ChainedModeKnownAnswer) {
    std::vector<std::uint8_t> key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    std::vector<std::uint8_t> iv = hex("000102030405060708090a0b0c0d0e0f");
    std::vector<std::uint8_t> data = hex(
        "6bc1bee22e409f96e93d7e117393172a"
        "ae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    for (int i = 0; i < 16; ++i)
        data[i] ^= iv[i] ^ kUnlockCipherIv[i];
    aesCbcEncrypt(data.data(), static_cast<std::uint32_t>(data.size()), key.data());
    EXPECT_EQ(data, hex("7649abac8119b246cee98e9b12e9197d"
                        "5086cb9b507219ee95db113a917678b2"
                        "73bed6b8e3c1743b7116e69e22229516"
                        "3ff1caa1681fac09120eca307586e1a7"));
}

TEST(AesCbcTest, ZeroLengthLeavesTheBuffer) {
    std::vector<std::uint8_t> key(16, 0x11);
    std::vector<std::uint8_t> data(16, 0xAB);
    aesCbcEncrypt(data.data(), 0, key.data());
    EXPECT_EQ(data, std::vector<std::uint8_t>(16, 0xAB));
}

TEST(AesCbcTest, ZerosEncryptToTheCipherOfTheVector) {
    std::vector<std::uint8_t> key = hex("000102030405060708090a0b0c0d0e0f");
    std::vector<std::uint8_t> zeros(16, 0);
    aesCbcEncrypt(zeros.data(), 16, key.data());
    std::vector<std::uint8_t> vector(kUnlockCipherIv, kUnlockCipherIv + 16);
    EXPECT_EQ(zeros, encryptBlock(key, vector));
}

TEST(AesCbcTest, TwoBlocksChainThroughTheFirstCiphertext) {
    std::vector<std::uint8_t> key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    std::vector<std::uint8_t> both(32);
    for (int i = 0; i < 32; ++i)
        both[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> first(both.begin(), both.begin() + 16);
    std::vector<std::uint8_t> second(both.begin() + 16, both.end());
    aesCbcEncrypt(both.data(), 32, key.data());

    aesCbcEncrypt(first.data(), 16, key.data());
    // Second block on its own, chained from the first ciphertext instead of
    // the vector: re-base it as in the known-answer test.
    for (int i = 0; i < 16; ++i)
        second[i] ^= first[i] ^ kUnlockCipherIv[i];
    aesCbcEncrypt(second.data(), 16, key.data());

    EXPECT_EQ(std::vector<std::uint8_t>(both.begin(), both.begin() + 16), first);
    EXPECT_EQ(std::vector<std::uint8_t>(both.begin() + 16, both.end()), second);
}

TEST(AesCbcTest, ChallengeHalfOf256Bytes) {
    std::vector<std::uint8_t> key(16);
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<std::uint8_t>(0xF0 - i);
    std::vector<std::uint8_t> challenge(512);
    for (int i = 0; i < 512; ++i)
        challenge[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> original = challenge;
    aesCbcEncrypt(challenge.data() + 256, 256, key.data());
    EXPECT_TRUE(std::equal(challenge.begin(), challenge.begin() + 256, original.begin()));
    EXPECT_FALSE(std::equal(challenge.begin() + 256, challenge.end(), original.begin() + 256));
    // Deterministic: the same key and challenge give the same answer.
    std::vector<std::uint8_t> again = original;
    aesCbcEncrypt(again.data() + 256, 256, key.data());
    EXPECT_EQ(again, challenge);
}

TEST(AesCbcTest, ShortLastBlockTouchesNothingBeyondTheLength) {
    std::vector<std::uint8_t> key(16, 0x42);
    std::vector<std::uint8_t> data(40, 0x5A);
    std::vector<std::uint8_t> prefix = data;
    aesCbcEncrypt(data.data(), 20, key.data());
    aesCbcEncrypt(prefix.data(), 16, key.data());
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 16, prefix.begin()));
    EXPECT_NE(std::vector<std::uint8_t>(data.begin() + 16, data.begin() + 20),
              std::vector<std::uint8_t>(4, 0x5A));
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 20, data.end()),
              std::vector<std::uint8_t>(20, 0x5A));
}

}  // namespace
