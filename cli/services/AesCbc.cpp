#include "cli/services/AesCbc.h"

#include <array>
#include <cstring>

#include "cli/services/SecretWipe.h"

namespace {

constexpr int kRounds = 10;
constexpr int kScheduleWords = 4 * (kRounds + 1);

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1)
            product ^= a;
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t rotateLeft(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

// x^254, the multiplicative inverse of x (0 for 0), by square and
// multiply: few enough steps for every compiler's constant evaluation.
constexpr std::uint8_t gfInverse(std::uint8_t x) {
    std::uint8_t result = 1;
    std::uint8_t base = x;
    for (int e = 254; e != 0; e >>= 1) {
        if (e & 1)
            result = gfMultiply(result, base);
        base = gfMultiply(base, base);
    }
    return x == 0 ? 0 : result;
}

// The S-box: multiplicative inverse (0 maps to 0), then the affine
// transformation with the constant 0x63.
constexpr std::array<std::uint8_t, 256> makeSbox() {
    std::array<std::uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = gfInverse(static_cast<std::uint8_t>(x));
        box[x] = static_cast<std::uint8_t>(inverse ^ rotateLeft(inverse, 1) ^ rotateLeft(inverse, 2) ^
                                           rotateLeft(inverse, 3) ^ rotateLeft(inverse, 4) ^ 0x63);
    }
    return box;
}

constexpr std::array<std::uint8_t, 256> kSbox = makeSbox();
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16);

constexpr std::uint8_t kRoundConstants[kRounds] = {0x01, 0x02, 0x04, 0x08, 0x10,
                                                   0x20, 0x40, 0x80, 0x1b, 0x36};

std::uint32_t subWord(std::uint32_t w) {
    return (std::uint32_t{kSbox[w >> 24]} << 24) | (std::uint32_t{kSbox[(w >> 16) & 0xff]} << 16) |
           (std::uint32_t{kSbox[(w >> 8) & 0xff]} << 8) | kSbox[w & 0xff];
}

// Key words are read big-endian.
void expandKey(const std::uint8_t* key, std::uint32_t* w) {
    for (int i = 0; i < 4; ++i)
        w[i] = (std::uint32_t{key[4 * i]} << 24) | (std::uint32_t{key[4 * i + 1]} << 16) |
               (std::uint32_t{key[4 * i + 2]} << 8) | key[4 * i + 3];
    for (int i = 4; i < kScheduleWords; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % 4 == 0)
            temp = subWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{kRoundConstants[i / 4 - 1]} << 24);
        w[i] = w[i - 4] ^ temp;
    }
}

// state[c * 4 + r]: byte r of column c, as the input bytes come.
void addRoundKey(std::uint8_t* state, const std::uint32_t* w) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            state[c * 4 + r] ^= static_cast<std::uint8_t>(w[c] >> (24 - 8 * r));
}

void subBytesShiftRows(std::uint8_t* state) {
    std::uint8_t out[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c * 4 + r] = kSbox[state[((c + r) % 4) * 4 + r]];
    std::memcpy(state, out, 16);
}

void mixColumns(std::uint8_t* state) {
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* s = state + c * 4;
        std::uint8_t a0 = s[0], a1 = s[1], a2 = s[2], a3 = s[3];
        s[0] = static_cast<std::uint8_t>(gfMultiply(a0, 2) ^ gfMultiply(a1, 3) ^ a2 ^ a3);
        s[1] = static_cast<std::uint8_t>(a0 ^ gfMultiply(a1, 2) ^ gfMultiply(a2, 3) ^ a3);
        s[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ gfMultiply(a2, 2) ^ gfMultiply(a3, 3));
        s[3] = static_cast<std::uint8_t>(gfMultiply(a0, 3) ^ a1 ^ a2 ^ gfMultiply(a3, 2));
    }
}

void encryptBlock(std::uint8_t* state, const std::uint32_t* w) {
    addRoundKey(state, w);
    for (int round = 1; round < kRounds; ++round) {
        subBytesShiftRows(state);
        mixColumns(state);
        addRoundKey(state, w + 4 * round);
    }
    subBytesShiftRows(state);
    addRoundKey(state, w + 4 * kRounds);
}

}  // namespace

void aesCbcEncrypt(std::uint8_t* buffer, std::uint32_t length, const std::uint8_t* key) {
    std::uint32_t schedule[kScheduleWords];
    expandKey(key, schedule);
    std::uint8_t chain[16];
    std::memcpy(chain, kUnlockCipherIv, sizeof(chain));
    while (length > 0) {
        std::uint32_t blockLength = length < 16 ? length : 16;
        std::uint8_t block[16] = {};
        std::memcpy(block, buffer, blockLength);
        for (std::uint32_t i = 0; i < blockLength; ++i)
            block[i] ^= chain[i];
        encryptBlock(block, schedule);
        std::memcpy(chain, block, sizeof(chain));
        std::memcpy(buffer, block, blockLength);
        wipe(block, sizeof(block));
        buffer += blockLength;
        length -= blockLength;
    }
    wipe(schedule, sizeof(schedule));
    wipe(chain, sizeof(chain));
}
