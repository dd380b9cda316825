#include "commands/system/testsupport/FirmwareImageBuilder.h"
#include "hwsim/Json.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace firmwareimage {
namespace {

void put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putText(std::vector<std::uint8_t>& image, std::size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<long>(at));
  image[at + text.size()] = 0;
}

}  // namespace

std::uint32_t tagWord(const std::string& tag) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4 && i < tag.size(); ++i) {
    word |= static_cast<std::uint32_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
  }
  return word;
}

std::vector<std::uint8_t> build(const std::vector<Component>& components) {
  std::vector<std::uint8_t> image;
  for (const Component& c : components) {
    const std::size_t start = image.size();
    image.resize(start + c.length, 0);
    const std::size_t h = start + c.headerAt;
    if (h + 1084 > image.size()) throw std::runtime_error("component too short for its header");
    put32(image, h, c.signatureWord != 0 ? c.signatureWord : tagWord(c.signature));
    for (std::size_t i = 0; i < 4 && i < c.name.size(); ++i) image[h + 16 + i] = static_cast<std::uint8_t>(c.name[i]);
    put32(image, h + 24, c.lengthField >= 0 ? static_cast<std::uint32_t>(c.lengthField) : c.length);
    put32(image, h + 28, kVersionOffset);
    putText(image, h + kVersionOffset, c.version);
    if (!c.keyValues.empty()) {
      put32(image, h + 40, kKeyValueOffset);
      std::size_t at = h + kKeyValueOffset + 4;
      for (const std::string& kv : c.keyValues) {
        putText(image, at, kv);
        at += kv.size() + 1;
      }
      put32(image, h + kKeyValueOffset, static_cast<std::uint32_t>(at - (h + kKeyValueOffset + 4)));
    } else {
      put32(image, h + 40, 0xFFFFFFFFu);
    }
    if (!c.driveImage.empty()) {
      put32(image, h + 8, static_cast<std::uint32_t>(c.driveImage.size()));
      put32(image, h + 52, kDriveImageOffset);
      if (h + kDriveImageOffset + c.driveImage.size() > image.size()) {
        throw std::runtime_error("drive image does not fit its component");
      }
      std::copy(c.driveImage.begin(), c.driveImage.end(), image.begin() + static_cast<long>(h + kDriveImageOffset));
    }
  }
  return image;
}

std::vector<std::uint8_t> fromJson(const nlohmann::json& layout) {
  std::vector<Component> components;
  for (const nlohmann::json& j : layout.at("components")) {
    Component c;
    c.name = j.at("name").get<std::string>();
    c.signature = j.value("signature", std::string("VZ94"));
    c.signatureWord = j.value("signatureWord", 0u);
    c.version = j.value("version", std::string());
    c.keyValues = j.value("keyValues", std::vector<std::string>());
    c.length = j.contains("length") ? j["length"].get<std::uint32_t>() : 65536u * j.value("blocks", 1u);
    c.lengthField = j.value("componentLength", static_cast<std::int64_t>(-1));
    c.headerAt = j.value("headerAt", 0u);
    if (j.contains("driveImage")) {
      c.driveImage.assign(j["driveImage"].at("length").get<std::size_t>(),
                          static_cast<std::uint8_t>(j["driveImage"].value("fill", 0xA5)));
    }
    components.push_back(c);
  }
  std::vector<std::uint8_t> image = build(components);
  if (layout.contains("size")) image.resize(layout["size"].get<std::size_t>(), 0);
  return image;
}

}  // namespace firmwareimage
