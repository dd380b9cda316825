// Drive-security key commands (0x0115xxxx). The firmware keeps only
// digests of keys and passphrases; the key identifier is not secret.
#include <string>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/Sha256.h"
#include "qdx/QdxSecurity.h"

namespace hwsim {
namespace {

// Turns drive-security keys and passphrases into digests and keeps them in the controller's
// security record. An empty keyDigest stands for "no key", and most handlers branch on it first. A
// key change takes two commands: hCreateKey fills the pending fields, then hApplyPassphrase either
// moves them over the active ones or drops them. Handlers that alter state post an event in most
// cases and call fw.changed(). kRows ties each opcode to its handler.
std::string textOf(const char *p, size_t size) { return std::string(p, strnlen(p, size)); }
// Every digest stored or compared here goes through this one prefix, including the one given to
// unlockForeignDrives; with another prefix, digests already stored would no longer match.
std::string digest(const std::string &secret) { return sha256Hex("qov-drive-security:" + secret); }

bool securitySupported(const SimController &c) { return ctrlInfo(c).adapterOperations[3] & kQdxAdpOpSecurity; }
// Empty text never matches, so a caller that accepts it must say so itself, as hApplyPassphrase
// does.
bool keyMatches(const SimSecurity &s, const std::string &text) {
  return !text.empty() && (digest(text) == s.keyDigest || (!s.passphraseDigest.empty() && digest(text) == s.passphraseDigest));
}

// Mailbox byte 0: 0 creates the key, 4 prepares a change that the old key
// (0x01150700) then confirms.
void hCreateKey(Fw &fw) {
  QdxLockKeyCreate k;
  if (!fw.input(&k, sizeof k)) return;
  if (!securitySupported(fw.c)) return fw.fail(kQdxStatNotSupportedByHw);
  std::string key = textOf(k.key, sizeof k.key), id = textOf(k.keyId, sizeof k.keyId);
  std::string pass = textOf(k.passphrase, sizeof k.passphrase);
  if (key.size() < 8) return fw.fail(kQdxStatKeyInvalid);
  SimSecurity &s = fw.c.security;
  // 4 records a key without a passphrase, 1 a key with one; hApplyPassphrase later relies on the
  // 4.
  uint8_t mode = pass.empty() ? 4 : 1;
  if (fw.mb(0) == kQdxLockKeyChange) {
    if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
    // Only pending fields are written, so the old key stays in force until confirmed. A second
    // request before that replaces the first.
    s.pendingKeyDigest = digest(key);
    s.pendingPassphraseDigest = pass.empty() ? std::string() : digest(pass);
    // A change sent without an identifier keeps the present one, whereas creation stores an empty
    // identifier as it is.
    s.pendingKeyId = id.empty() ? s.keyId : id;
    s.pendingMode = mode;
    fw.changed();
    return;
  }
  if (fw.mb(0) != kQdxLockKeyCreate) return fw.fail(kQdxStatInvalidParameter);
  if (!s.keyDigest.empty()) return fw.fail(kQdxStatKeyAlreadySet);
  s = SimSecurity{};
  s.keyDigest = digest(key);
  s.passphraseDigest = pass.empty() ? std::string() : digest(pass);
  s.keyId = id;
  s.mode = mode;
  postEvent(fw.sys, fw.c, 308, evNone());
  fw.changed();
}

// Confirms a pending key change with the old key (an empty text when the
// old key had no passphrase), or unlocks with the key or passphrase.
void hApplyPassphrase(Fw &fw) {
  QdxLockKeyText t;
  if (!fw.input(&t, sizeof t)) return;
  SimSecurity &s = fw.c.security;
  if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  std::string text = textOf(t.text, sizeof t.text);
  if (!s.pendingKeyDigest.empty()) {
    // The text is held against the old key, not the new. With mode 4 and empty text keyMatches
    // gives false and the second test accepts; with mode 1 empty text fails.
    bool ok = keyMatches(s, text) || (text.empty() && s.mode == 4);
    if (!ok) {
      // One wrong text cancels the whole change. The old key stays active and the host must send
      // the new key again.
      s.pendingKeyDigest.clear();
      s.pendingPassphraseDigest.clear();
      s.pendingKeyId.clear();
      s.pendingMode = 0;
      postEvent(fw.sys, fw.c, 312, evNone());
      fw.changed();
      return fw.fail(kQdxStatKeyAuthFailed);
    }
    s.keyDigest = s.pendingKeyDigest;
    s.passphraseDigest = s.pendingPassphraseDigest;
    s.keyId = s.pendingKeyId;
    s.mode = s.pendingMode;
    // The escrow check was made against the key just replaced, so it no longer counts.
    s.escrowVerified = false;
    s.pendingKeyDigest.clear();
    s.pendingPassphraseDigest.clear();
    s.pendingKeyId.clear();
    s.pendingMode = 0;
    postEvent(fw.sys, fw.c, 311, evNone());
    fw.changed();
    return;
  }
  if (!keyMatches(s, text)) return fw.fail(kQdxStatKeyAuthFailed);
}

// Accepts the key alone, not the passphrase. Success leaves no trace; a mismatch is logged.
void hVerifyKey(Fw &fw) {
  QdxLockKeyText t;
  if (!fw.input(&t, sizeof t)) return;
  const SimSecurity &s = fw.c.security;
  if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  if (digest(textOf(t.text, sizeof t.text)) != s.keyDigest) {
    postEvent(fw.sys, fw.c, 313, evNone());
    fw.changed();
    return fw.fail(kQdxStatKeyAuthFailed);
  }
}

// The escrow key verifies the controller's own key, or unlocks drives that
// another controller's key secures (their foreign configurations then come
// into view).
void hEscrowKey(Fw &fw) {
  QdxLockKeyText t;
  if (!fw.input(&t, sizeof t)) return;
  SimSecurity &s = fw.c.security;
  const std::string given = digest(textOf(t.text, sizeof t.text));
  // Runs before the controller's own key is looked at, so a controller without a key can still
  // unlock foreign drives.
  const unsigned unlocked = unlockForeignDrives(fw.sys, fw.c, given);
  if (s.keyDigest.empty()) {
    if (unlocked != 0) return fw.changed();
    return fw.fail(kQdxStatSecurityDisabled);
  }
  if (given != s.keyDigest) {
    // Text that fits only foreign drives is a success, but leaves escrowVerified as it was.
    if (unlocked != 0) return fw.changed();
    postEvent(fw.sys, fw.c, 315, evNone());
    fw.changed();
    return fw.fail(kQdxStatKeyInvalid);
  }
  s.escrowVerified = true;
  postEvent(fw.sys, fw.c, 310, evNone());
  fw.changed();
}

void hDestroyKey(Fw &fw) {
  SimSecurity &s = fw.c.security;
  if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  for (const SimLd &l : fw.c.lds)
    if (l.params.encryptionType) return fw.fail(kQdxStatSecureLdPresent);
  for (const SimDrive &d : fw.c.drives)
    if (d.securityFlags & kQdxPdSecSecured) return fw.fail(kQdxStatSecureLdPresent);
  // Clears a pending change along with the key.
  s = SimSecurity{};
  postEvent(fw.sys, fw.c, 314, evNone());
  fw.changed();
}

// Mailbox bytes 0-1: 0xFFFF for the controller's key, else a device id.
void hReadKeyId(Fw &fw) {
  const SimSecurity &s = fw.c.security;
  if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  QdxLockKeyId out{};
  uint16_t who = fw.mb16(0);
  // The device id is only checked; the answer is the controller's key identifier in either case.
  if (who != 0xFFFF) {
    const SimDrive *d = findDrive(fw.c, who);
    if (!d) return fw.fail(kQdxStatDeviceNotFound);
    if (!(d->securityFlags & kQdxPdSecSecured)) return fw.fail(kQdxStatPdSecurityInvalid);
  }
  // One byte is held back so that the zeroed buffer always ends in a NUL.
  std::memcpy(out.text, s.keyId.data(), std::min(s.keyId.size(), sizeof out.text - 1));
  fw.answer(out);
}

void hWriteKeyId(Fw &fw) {
  QdxLockKeyId in;
  if (!fw.input(&in, sizeof in)) return;
  SimSecurity &s = fw.c.security;
  if (s.keyDigest.empty()) return fw.fail(kQdxStatSecurityDisabled);
  if (fw.mb16(0) != 0xFFFF) return fw.fail(kQdxStatInvalidParameter);
  s.keyId = textOf(in.text, sizeof in.text);
  postEvent(fw.sys, fw.c, 340, evNone());
  fw.changed();
}

void hNotSupported(Fw &fw) { fw.fail(kQdxStatNotSupportedNow); }

const FwOpcodeRows kRows = {
    {0x01150100, hCreateKey},  {0x01150200, hNotSupported}, {0x01150301, hReadKeyId},
    {0x01150302, hWriteKeyId}, {0x01150500, hVerifyKey},    {0x01150700, hApplyPassphrase},
    {0x01150800, hEscrowKey},  {0x01150900, hDestroyKey},
};

}  // namespace
}  // namespace hwsim
