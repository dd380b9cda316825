#include "commands/system/testsupport/FirmwareImageBuilder.h"
#include "hwsim/Json.h"

#include <stdexcept>

namespace firmwareimage {

std::vector<std::uint8_t> build(const std::vector<Component>& components) {
  std::vector<std::uint8_t> image = hwsim::qdxBuildFirmwareImage(components);
  if (image.empty() && !components.empty()) throw std::runtime_error("a component cannot hold its header or drive image");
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
