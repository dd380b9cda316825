// Option items of a parsed object-syntax command, the option bag that holds
// them and the lookup every command processor reads the bag through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One option item: a token code as key and a text as value.
class KeyValue {
 public:
  KeyValue(std::uint16_t key, const std::string& value);
  KeyValue(const KeyValue& other);
  KeyValue& operator=(const KeyValue&) = delete;
  virtual ~KeyValue();

  std::uint16_t getKey() const;
  std::string getValue() const;
  std::string getText() const;  // same as getValue
  const std::string& getValueRef() const;
  const char* getValueCStr() const;
  // The text as a typed number (readTypedNumber): digits only, the whole
  // text, at most max; false when it is no such number.
  bool readNumber(std::uint64_t max, std::uint64_t* value) const;
  // The same within int and int64 (-1 when the text is no such number:
  // a sign, a blank or anything after the digits makes none).
  [[nodiscard]] int getIntValue() const;
  std::int64_t getInt64Value() const;

 private:
  std::uint16_t key_;
  std::string value_;
};

// The items of one command in the order they were appended; the same key may
// occur any number of times. The bag holds the items, it does not own them.
using OptionBag = std::vector<KeyValue*>;

// Makes an item that lives until the process ends. Items are shared by the
// per-controller copies of a command, so no command object frees them.
// Returns null when no memory is left.
KeyValue* makeKeyValue(std::uint16_t key, const std::string& value);

// Conversions of one item's text; the item must exist.
[[nodiscard]] int keyValueToInt(const KeyValue* item);
[[nodiscard]] int grammarKeyValueToInt(const KeyValue* item);
// The number when it fits a byte, else 255: a larger number is never cut
// to its low 8 bits.
std::uint8_t keyValueToByte(const KeyValue* item);

// Read-only view of an option bag, made on a processor's stack. Every
// operation has a second name that does the same.
class KeyValueLookup {
 public:
  explicit KeyValueLookup(const OptionBag* bag);

  std::uint32_t size() const;
  std::uint32_t getSize() const;

  // Number of items whose key is `key`; a key outside 0..0xFFFF matches none.
  [[nodiscard]] int countKey(int key) const;
  [[nodiscard]] int getKeyCount(int key) const;

  // The n-th item (from 0, in bag order) among those with key `key`, or null.
  KeyValue* findKey(int key, int n) const;
  KeyValue* getKeyValue(int key, int n) const;

  // The i-th item of the bag, or null when i is not a position of the bag.
  KeyValue* itemAt(int i) const;
  KeyValue* getItemAt(int i) const;

 private:
  const OptionBag* bag_;
};
