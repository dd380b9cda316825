#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"

#include <cstdio>
#include <cstring>

#include "model/provider/AmbrisolDp.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/request/SMPQdxDpParams.h"
#include "hwsim/SimControl.h"

namespace datatest {

namespace {

std::string hexByte(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02x", value);
  return text;
}

Bytes fromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

void AdapterDataTest::SetUp() {
  modeltest::RaidPathTest::SetUp();
  mgmtController_.addDataProvider(AmbrisolQdxDp::getInstanceForIdType(kIdTypeRaidLibrary));
  classicController_.addDataProvider(AmbrisolQdxDp::getInstanceForIdType(kIdTypeRaidLibrary));
  journalOn();
}

Controller* AdapterDataTest::controller() {
  if (classic_) return &classicController_;
  return &mgmtController_;
}

void AdapterDataTest::patchAnswer(std::uint32_t opcode, std::size_t offset, const std::string& hex,
                                  const std::string& mask) {
  nlohmann::json p = {{"opcode", modeltest::opcodeText(opcode)},
                      {"controller", simIndex()},
                      {"offset", offset},
                      {"hex", hex}};
  if (!mask.empty()) p["mask"] = mask;
  patch(p);
}

void AdapterDataTest::patchByte(std::uint32_t opcode, std::size_t offset, std::uint8_t value, std::uint8_t mask) {
  patchAnswer(opcode, offset, hexByte(value), hexByte(mask));
}

void AdapterDataTest::failWith(std::uint32_t opcode, int status, int count) {
  nlohmann::json h = {{"opcode", modeltest::opcodeText(opcode)}, {"status", status}, {"controller", simIndex()}};
  if (count > 0) h["count"] = count;
  hook(h);
}

std::size_t AdapterDataTest::sentCount(std::uint32_t opcode) { return sent(opcode).size(); }

std::vector<nlohmann::json> AdapterDataTest::sent(std::uint32_t opcode) {
  std::vector<nlohmann::json> mine;
  for (const nlohmann::json& e : dcmds(opcode))
    if (e.value("controller", -1) == simIndex()) mine.push_back(e);
  return mine;
}

void AdapterDataTest::setPatches(const std::vector<nlohmann::json>& patches) {
  std::string error;
  const int index = simIndex();
  ASSERT_TRUE(hwsim::control::editState(
      [&](nlohmann::json& s) {
        nlohmann::json kept = nlohmann::json::array();
        if (s["hooks"].contains("patches"))
          for (const nlohmann::json& p : s["hooks"]["patches"])
            if (p.value("controller", -1) != index) kept.push_back(p);
        for (nlohmann::json p : patches) {
          p["controller"] = index;
          kept.push_back(p);
        }
        s["hooks"]["patches"] = kept;
        return true;
      },
      &error))
      << error;
}

void AdapterDataTest::journalOff() {
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(false, &error)) << error;
}

Bytes AdapterDataTest::mailboxOf(const nlohmann::json& entry) { return fromHex(entry.value("mbox", "")); }
Bytes AdapterDataTest::dataOf(const nlohmann::json& entry) { return fromHex(entry.value("data", "")); }

Bytes AdapterDataTest::read(std::uint32_t opcode, std::uint32_t size, std::uint8_t mailbox0) {
  Bytes answer(size, 0);
  DcmdQdxDpParams request(opcode, mailbox0, 0, 0, answer.data(), size);
  EXPECT_EQ(controller()->execute(&request), 0) << modeltest::opcodeText(opcode);
  return answer;
}

namespace {

constexpr int kPasses = 7;

long fieldValue(const FieldRow& row, std::size_t index, int pass) {
  switch (row.kind) {
    case FieldKind::kByte: return static_cast<long>((37 * index + 11 * pass + 5) & 0xFF);
    case FieldKind::kWord: return static_cast<long>((0x1357 * (index + 1) + 0x0F1 * pass) & 0xFFFF);
    case FieldKind::kBits: break;
  }
  unsigned shift = 0;
  while (((row.mask >> shift) & 1) == 0) ++shift;
  return (((index + 1) >> pass) & 1) != 0 ? static_cast<long>(row.mask >> shift) : 0;
}

}  // namespace

void AdapterDataTest::checkFieldTable(std::uint32_t opcode, const FieldRow* rows, std::size_t count) {
  for (int pass = 0; pass < kPasses; ++pass) {
    std::vector<nlohmann::json> patches;
    for (std::size_t i = 0; i < count; ++i) {
      const FieldRow& row = rows[i];
      const long v = fieldValue(row, i, pass);
      char hex[5];
      std::string mask = "ff";
      if (row.kind == FieldKind::kWord) {
        std::snprintf(hex, sizeof hex, "%02lx%02lx", v & 0xFF, (v >> 8) & 0xFF);
        mask = "ffff";
      } else if (row.kind == FieldKind::kBits) {
        unsigned shift = 0;
        while (((row.mask >> shift) & 1) == 0) ++shift;
        std::snprintf(hex, sizeof hex, "%02lx", (v << shift) & 0xFF);
        char m[3];
        std::snprintf(m, sizeof m, "%02x", row.mask);
        mask = m;
      } else {
        std::snprintf(hex, sizeof hex, "%02lx", v);
      }
      patches.push_back({{"opcode", modeltest::opcodeText(opcode)}, {"offset", row.offset}, {"hex", hex},
                         {"mask", mask}});
    }
    setPatches(patches);
    auto data = fresh();
    for (std::size_t i = 0; i < count; ++i) {
      const FieldRow& row = rows[i];
      const long v = fieldValue(row, i, pass);
      long answer = -12345;
      SCOPED_TRACE(std::string(row.name) + ", pass " + std::to_string(pass));
      EXPECT_EQ(row.query(*data, &answer), 0);
      EXPECT_EQ(answer, row.answer != nullptr ? row.answer(v) : v);
    }
  }
}

int ScriptedProvider::execute(DpParams* request) {
  auto* dcmd = dynamic_cast<DcmdQdxDpParams*>(request);
  if (dcmd == nullptr) {
    auto* smp = dynamic_cast<SMPQdxDpParams*>(request);
    if (smp == nullptr) return -1;
    Request r;
    r.opcode = 0;
    auto* in = static_cast<std::uint8_t*>(smp->getRequestBuffer());
    r.data.assign(in, in + smp->getRequestLength());
    r.size = smp->getResponseLength();
    requests.push_back(r);
    auto it = scripts.find(0);
    if (it == scripts.end()) return 1;
    return it->second(r, static_cast<std::uint8_t*>(smp->getResponseBuffer()), smp->getResponseLength());
  }
  Request r;
  r.opcode = dcmd->getOpcode();
  for (std::uint8_t i = 0; i < 12; ++i) r.mailbox.push_back(dcmd->getMailboxByte(i));
  r.size = dcmd->getTransferLength();
  auto* data = static_cast<std::uint8_t*>(dcmd->getData());
  if (data != nullptr) r.data.assign(data, data + r.size);
  requests.push_back(r);
  auto it = scripts.find(r.opcode);
  if (it == scripts.end()) return 1;
  return it->second(r, data, r.size);
}

bool ScriptedProvider::canHandle(std::uint16_t requestType) {
  return requestType == kDpTypeDcmd || requestType == kDpTypeSmp;
}

}  // namespace datatest
