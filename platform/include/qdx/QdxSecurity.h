/*
 * Drive-security key records: key creation (0x01150100, 364 bytes), key
 * verification, passphrase and escrow (0x01150500, 0x01150700,
 * 0x01150800, 104 bytes) and the key identifier (0x01150301 read,
 * 0x01150302 write, 256 bytes). Texts are zero-terminated within their
 * fields.
 */
#ifndef QDX_SECURITY_H
#define QDX_SECURITY_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QdxLockKeyCreate {
  char key[36];                 // 0
  char keyId[72];               // 36
  char passphrase[256];         // 108
};

struct QdxLockKeyText {
  char text[104];               // 0: key, passphrase or escrow key
};

struct QdxLockKeyId {
  char text[256];               // 0
};

#pragma pack(pop)

// Mailbox byte 0 of 0x01150100: 0 create, 4 change the existing key.
inline constexpr uint8_t kQdxLockKeyCreate = 0;
inline constexpr uint8_t kQdxLockKeyChange = 4;

static_assert(sizeof(QdxLockKeyCreate) == 364);
static_assert(offsetof(QdxLockKeyCreate, keyId) == 36);
static_assert(offsetof(QdxLockKeyCreate, passphrase) == 108);
static_assert(sizeof(QdxLockKeyText) == 104);
static_assert(sizeof(QdxLockKeyId) == 256);

#endif
