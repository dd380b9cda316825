// Message texts of the management library: every error and event is a pair
// (message source, code) whose text comes from a built-in table or, for a
// chosen language, from a localised message file. Formatted texts live in
// a ring of ten slots until ten further lookups reuse their slot.
#ifndef OMBRIX_MGMT_MSG_CML_MSG_H
#define OMBRIX_MGMT_MSG_CML_MSG_H

#include <cstdint>

// Message sources with texts.
enum : uint32_t {
  kCmlSrcSeverity = 2,
  kCmlSrcBeskFirmware = 3,
  kCmlSrcBeskEvents = 4,
  kCmlSrcBeskDriver = 6,
  kCmlSrcOs = 9,
  kCmlSrcApi = 11,
  kCmlSrcArvoFirmware = 14,
  kCmlSrcArvoEvents = 15,
  kCmlSrcArvoDriver = 17,
  kCmlSrcWebTexts = 19,
};

// One table row; a table ends with the code 0xFFFFFFFF and an empty text.
struct CmlMsgRow {
  uint32_t code;
  const char *text;
};

// The ring of formatted texts. All zero is an empty ring, so the ring is
// usable before its constructor would run.
struct CmlMsgRing {
  uint8_t busy = 0;
  char *slot[10] = {};
  uint8_t position = 0;
  constexpr CmlMsgRing() = default;
  ~CmlMsgRing();
  CmlMsgRing(const CmlMsgRing &) = delete;
  CmlMsgRing &operator=(const CmlMsgRing &) = delete;
};

// The formatted text "(0xSS:0xCCCC): text" of (source, code), kept in the
// ring, or an empty constant text when there is none. A nonzero language
// prefers the localised file in `directory`.
const char *CmlMsgGetText(CmlMsgRing *ring, uint32_t source, uint32_t code, const char *directory,
                          uint32_t language);
// The table text (constant) or an empty text.
const char *CmlMsgGetTableText(uint32_t source, uint32_t code);
// The localised file's text into the 1024-byte buffer (empty when none).
char *CmlMsgGetLocalizedText(char *buffer, uint32_t source, uint32_t code, const char *directory,
                             uint32_t language);

#endif
