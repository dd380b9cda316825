#include "data/drive/DriveReportsTestSupport.h"
#include "hwsim/Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "hwsim/SimControl.h"

namespace drivetest {
namespace {

class Converter : public json::ConstVisitor {
 public:
  void visit(const json::Array& array) override {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const json::UnknownElement& e : array) {
      Converter c;
      e.accept(c);
      out.push_back(c.value);
    }
    value = out;
  }
  void visit(const json::Object& object) override {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    std::map<std::string, int> seen;
    for (const json::Object::Member& m : object) {
      Converter c;
      m.element.accept(c);
      const int n = ++seen[m.name];
      out[n == 1 ? m.name : m.name + "#" + std::to_string(n)] = c.value;
    }
    value = out;
  }
  void visit(const json::TrivialType_T<long>& v) override { value = v.value(); }
  void visit(const json::TrivialType_T<double>& v) override { value = v.value(); }
  void visit(const json::TrivialType_T<std::string>& v) override { value = v.value(); }
  void visit(const json::TrivialType_T<bool>& v) override { value = v.value(); }
  void visit(const json::Null&) override { value = nullptr; }
  nlohmann::ordered_json value;
};

}  // namespace

nlohmann::ordered_json toJson(const json::Object& object) {
  Converter c;
  c.visit(object);
  return c.value;
}

void editDrive(int sim, int deviceId, const nlohmann::json& fields) {
  std::string error;
  bool found = false;
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json& s) {
        for (auto& d : s["controllers"][sim]["drives"]) {
          if (d["deviceId"] != deviceId) continue;
          for (auto it = fields.begin(); it != fields.end(); ++it) d[it.key()] = it.value();
          found = true;
        }
        return true;
      },
      &error))
      << error;
  ASSERT_TRUE(found) << deviceId;
}

void editController(int sim, const std::string& pointer, const nlohmann::json& value) {
  std::string error;
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json& s) {
        s["controllers"][sim][nlohmann::json::json_pointer(pointer)] = value;
        return true;
      },
      &error))
      << error;
}

std::string mbrHex(std::uint8_t boot, std::uint8_t type, std::uint32_t first, std::uint32_t blocks,
                   std::size_t blockSize) {
  std::vector<std::uint8_t> block(blockSize, 0);
  std::uint8_t* e = block.data() + 446;
  e[0] = boot;
  e[4] = type;
  for (int i = 0; i < 4; ++i) {
    e[8 + i] = static_cast<std::uint8_t>(first >> (8 * i));
    e[12 + i] = static_cast<std::uint8_t>(blocks >> (8 * i));
  }
  block[510] = 0x55;
  block[511] = 0xAA;
  std::string hex;
  char b[3];
  for (std::uint8_t v : block) {
    std::snprintf(b, sizeof b, "%02x", v);
    hex += b;
  }
  return hex;
}

}  // namespace drivetest
