#include "cli/frontend/KeyValue.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "cli/services/SecretWipe.h"
#include "cli/services/TypedNumber.h"

KeyValue::KeyValue(std::uint16_t key, const std::string& value) : key_(key), value_(value) {}

KeyValue::KeyValue(const KeyValue& other) = default;

// Option texts may be security keys or passphrases: their bytes are
// overwritten before the memory goes back.
KeyValue::~KeyValue() { wipe(value_); }

std::uint16_t KeyValue::getKey() const { return key_; }

std::string KeyValue::getValue() const { return value_; }

std::string KeyValue::getText() const { return value_; }

const std::string& KeyValue::getValueRef() const { return value_; }

const char* KeyValue::getValueCStr() const { return value_.c_str(); }

bool KeyValue::readNumber(std::uint64_t max, std::uint64_t* value) const {
  return readTypedNumber(value_, max, value);
}

int KeyValue::getIntValue() const {
  std::uint64_t n = 0;
  return readNumber(INT_MAX, &n) ? static_cast<int>(n) : -1;
}

std::int64_t KeyValue::getInt64Value() const {
  std::uint64_t n = 0;
  return readNumber(INT64_MAX, &n) ? static_cast<std::int64_t>(n) : -1;
}

KeyValue* makeKeyValue(std::uint16_t key, const std::string& value) {
  // The store frees the items at process exit, after every command is done.
  static std::vector<std::unique_ptr<KeyValue>> store;
  auto item = std::unique_ptr<KeyValue>(new (std::nothrow) KeyValue(key, value));
  if (!item) return nullptr;
  store.push_back(std::move(item));
  return store.back().get();
}

int keyValueToInt(const KeyValue* item) { return item->getIntValue(); }

int grammarKeyValueToInt(const KeyValue* item) { return item->getIntValue(); }

std::uint8_t keyValueToByte(const KeyValue* item) {
  std::uint64_t n = 0;
  return item->readNumber(0xFF, &n) ? static_cast<std::uint8_t>(n) : 0xFF;
}

KeyValueLookup::KeyValueLookup(const OptionBag* bag) : bag_(bag) {}

std::uint32_t KeyValueLookup::size() const {
  return bag_ != nullptr ? static_cast<std::uint32_t>(bag_->size()) : 0;
}

std::uint32_t KeyValueLookup::getSize() const { return size(); }

int KeyValueLookup::countKey(int key) const {
  if (bag_ == nullptr || key < 0 || key > 0xFFFF) return 0;
  int n = 0;
  for (const KeyValue* item : *bag_) n += item->getKey() == key ? 1 : 0;
  return n;
}

int KeyValueLookup::getKeyCount(int key) const { return countKey(key); }

KeyValue* KeyValueLookup::findKey(int key, int n) const {
  if (bag_ == nullptr || key < 0 || key > 0xFFFF || n < 0) return nullptr;
  int seen = 0;
  for (KeyValue* item : *bag_) {
    if (item->getKey() != key) continue;
    if (seen == n) return item;
    ++seen;
  }
  return nullptr;
}

KeyValue* KeyValueLookup::getKeyValue(int key, int n) const { return findKey(key, n); }

KeyValue* KeyValueLookup::itemAt(int i) const {
  if (i < 0 || static_cast<std::uint32_t>(i) >= size()) return nullptr;
  return (*bag_)[static_cast<std::size_t>(i)];
}

KeyValue* KeyValueLookup::getItemAt(int i) const { return itemAt(i); }
