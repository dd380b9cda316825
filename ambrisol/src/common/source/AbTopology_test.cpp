/*
 * Runs the topology walk against a fake driver that plays a small SAS domain and checks the
 * finished record byte offset by byte offset. The fixture answers the drive list, the controller's
 * PHY list and the SMP frames from its tables, and logs the SMP requests it answered, so the tests
 * can check both the record and the order of questions. One case cuts the caller's buffer short,
 * another leaves a DISCOVER unanswered, and the last calls the decoding helpers without a driver.
 */
#include "ambrisol/src/common/source/AbTopology.h"

#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ambrisol/tests/FakeDriver.h"
#include "qdx/QdxSasRecords.h"

namespace {

using abfake::Request;

// The addresses differ in the low byte, which is what the SMP log prints: kA appears as "a", kB as
// "b".
constexpr uint64_t kA = 0x500000000000000AULL, kB = 0x500000000000000BULL;
constexpr uint64_t kD1 = 0x50000000000000D1ULL, kD2 = 0x50000000000000D2ULL, kD3 = 0x50000000000000D3ULL;
constexpr uint64_t kUnknown = 0x50000000000000EEULL;

// What an expander PHY leads to.
struct Link {
  uint8_t type;      // SAS device type: 1 end device, 2 edge expander
  uint64_t address;
  uint8_t attachedPhy;
};

// Controller 0 with PHYs 0 and 1 in a wide port to expander A, PHY 2 to
// drive D1 (device 5), PHY 3 disabled. A's PHY 2 leads to expander B, its
// PHY 3 to drive D2 (device 6, ports D2 and D3). B reaches D2's second port
// and a device that is not in the drive list.
class TopologyTest : public ::testing::Test {
 protected:
  abfake::FakeDriver driver_;
  // Expander address, then PHY number, then link. A's PHYs 0 and 1 face the controller and are
  // listed as an end device, the answer the walker would get if it asked them.
  std::map<uint64_t, std::map<uint8_t, Link>> expanders_ = {
      {kA, {{0, {1, 0x5000000000000100ULL, 0}}, {1, {1, 0x5000000000000100ULL, 1}}, {2, {2, kB, 1}}, {3, {1, kD2, 0}}}},
      {kB, {{0, {1, kD3, 1}}, {1, {2, kA, 2}}, {2, {1, kUnknown, 0}}}}};
  std::vector<std::string> smp_;
  // -1 equals no PHY number, so by default each DISCOVER is answered.
  std::pair<uint64_t, int> failing_{0, -1};  // a DISCOVER that does not answer

  void SetUp() override {
    driver_.addController(0, false);
    driver_.onRequest = [this](Request &r) { answer(r); };
  }

  void answer(Request &r) {
    if (r.command() == 5 && r.opcode() == 0x02010000) {
      // An 8-byte head and two 24-byte entries; the second entry goes to offset 8 + 24 = 32.
      std::vector<uint8_t> list(8 + 2 * 24, 0);
      auto *l = reinterpret_cast<QdxPdList *>(list.data());
      l->count = 2;
      l->addr[0].deviceId = 5;
      l->addr[0].sasAddress[0] = kD1;
      QdxPdAddress second{};
      second.deviceId = 6;
      second.sasAddress[0] = kD2;
      second.sasAddress[1] = kD3;
      std::memcpy(list.data() + 8 + 24, &second, sizeof second);
      r.reply(list.data(), static_cast<uint32_t>(list.size()));
    } else if (r.command() == 5 && r.opcode() == 0x07010000) {
      QdxPhyInfo phys{};
      phys.count = 4;
      for (int i = 0; i < 2; ++i) {
        phys.phy[i].sasAddress = kA;
        phys.phy[i].attachedPhyId = static_cast<uint8_t>(i);
        // Type 2 in the low bits, edge expander, plus the SMP target bit.
        phys.phy[i].deviceBits = 0x02 | 0x80;
      }
      phys.phy[2].sasAddress = kD1;
      phys.phy[2].deviceBits = 0x01;
      phys.phy[2].targetBits = 0x02;
      // Together with the address left at 0, this makes the walker set flag bit 0 of the PHY.
      phys.phy[3].connectorIndex = 0xFF;
      r.reply(&phys, sizeof phys);
    } else if (r.command() == 7) {
      uint64_t addr;
      std::memcpy(&addr, reinterpret_cast<const uint8_t *>(&r.frame()) + 24, 8);
      const uint8_t *req = r.sge(1);
      uint8_t resp[64] = {};
      auto it = expanders_.find(addr);
      // Returns without a reply, so the request fails.
      if (it == expanders_.end()) return;
      char line[64];
      if (req[1] == 0x00) {
        std::snprintf(line, sizeof line, "RG %llx", static_cast<unsigned long long>(addr & 0xFF));
        resp[9] = static_cast<uint8_t>(it->second.size());
      } else {
        uint8_t phy = req[9];
        std::snprintf(line, sizeof line, "DISCOVER %llx %d", static_cast<unsigned long long>(addr & 0xFF), phy);
        // Leaves before the log entry, so an unanswered DISCOVER is not in smp_.
        if (failing_ == std::pair<uint64_t, int>{addr, phy}) return;
        // at() throws if the walker asks for a PHY the expander does not have.
        const Link &l = it->second.at(phy);
        resp[12] = static_cast<uint8_t>(l.type << 4);
        resp[15] = l.type == 1 ? 0x08 : 0x02;  // SSP or SMP target
        // Big-endian, as in a real response, so the links only match if the walker swaps the
        // bytes.
        abfake::putBe64(resp + 24, l.address);
        resp[32] = l.attachedPhy;
      }
      smp_.push_back(line);
      r.reply(resp, sizeof resp);
    }
  }

  // Trims out to the bytes actually delivered and keeps the reported length in length_, which can
  // be larger. No destructor call is needed, because GetTopologyInfo frees its buffers on each way
  // out.
  uint32_t run(std::vector<uint8_t> *out, uint32_t size = 4096) {
    out->assign(size, 0);
    AB_LIB_CMD_PARAM_S p{};
    p.cmdType = AB_CTRL_CMD_TYPE;
    p.cmd = AB_CTRL_GET_TOPOLOGY;
    p.dataSize = size;
    p.pData = out->data();
    CTopologyDiscovery w;
    CTopologyDiscovery_ctor(&w);
    CTopologyDiscovery_ctor_with_plcp(&w, &p);
    uint32_t rc = CTopologyDiscovery_GetTopologyInfo(&w, &p);
    out->resize(p.dataSize < size ? p.dataSize : size);
    length_ = p.dataSize;
    return rc;
  }
  // Records by value: their fields are unaligned.
  template <class T>
  T at(const std::vector<uint8_t> &rec, size_t offset) {
    T v;
    std::memcpy(&v, rec.data() + offset, sizeof v);
    return v;
  }
  // A 16-byte expander header, then 8 bytes per PHY: PHY 2 of the expander at 200 is read at 200 +
  // 16 + 16 = 232.
  AB_TOPO_EX_PHY_S exPhy(const std::vector<uint8_t> &rec, size_t expander, int phy) {
    return at<AB_TOPO_EX_PHY_S>(rec, expander + 16 + 8 * phy);
  }
  uint32_t length_ = 0;
};

TEST_F(TopologyTest, ExpandersAndEndDevicesWithTheirLinks) {
  std::vector<uint8_t> rec;
  ASSERT_EQ(run(&rec), 0u);
  const auto h = at<AB_TOPOLOGY_S>(rec, 0);
  EXPECT_EQ(h.numPhys, 4);
  // A at 200 (4 PHYs), D1 at 248, B at 292 (3 PHYs), D2 at 332, the unknown device at 376.
  ASSERT_EQ(h.length, 420);
  // Both PHYs of the wide port point to the one record of A.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(h.phy[i].type, AB_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(h.phy[i].offset, 200);
    EXPECT_EQ(h.phy[i].attachedPhyId, i);
  }
  EXPECT_EQ(h.phy[2].type, AB_TOPO_END_DEVICE);
  EXPECT_EQ(h.phy[2].offset, 248);
  EXPECT_EQ(h.phy[3].type, AB_NO_DEVICE);
  EXPECT_EQ(h.phy[3].flags & 1, 1);
  EXPECT_EQ(h.phy[3].offset, 0);

  const auto a = at<AB_TOPO_EX_S>(rec, 200);
  EXPECT_EQ(uint64_t{a.sasAddress}, kA);
  EXPECT_EQ(a.numPhys, 4);
  // Comes from the controller's PHY list, since A itself was found there and not by DISCOVER.
  EXPECT_EQ(a.deviceBits, AB_TOPO_SMP_TARGET);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(exPhy(rec, 200, i).type, AB_TOPO_CONTROLLER);
    EXPECT_EQ(exPhy(rec, 200, i).attachedPhyId, i);
    EXPECT_EQ(exPhy(rec, 200, i).offset, 0);
  }
  EXPECT_EQ(exPhy(rec, 200, 2).type, AB_TOPO_EDGE_EXPANDER);
  EXPECT_EQ(exPhy(rec, 200, 2).attachedPhyId, 1);
  EXPECT_EQ(exPhy(rec, 200, 2).offset, 292);
  EXPECT_EQ(exPhy(rec, 200, 3).offset, 332);

  const auto b = at<AB_TOPO_EX_S>(rec, 292);
  EXPECT_EQ(uint64_t{b.sasAddress}, kB);
  EXPECT_EQ(b.numPhys, 3);
  EXPECT_EQ(exPhy(rec, 292, 1).type, AB_TOPO_EDGE_EXPANDER);  // toward A: A's type
  EXPECT_EQ(exPhy(rec, 292, 1).attachedPhyId, 2);             // A's PHY number
  // Written when B is found from A, then written again with the same values when B's PHY 1 is
  // discovered.
  EXPECT_EQ(exPhy(rec, 292, 1).offset, 200);
  EXPECT_EQ(exPhy(rec, 292, 0).offset, 332);  // D2's second port

  const auto d1 = at<AB_TOPO_ED_S>(rec, 248);
  EXPECT_EQ(d1.deviceId, 5);
  EXPECT_EQ(uint64_t{d1.sasAddress0}, kD1);
  EXPECT_EQ(d1.deviceBits, AB_TOPO_SSP_TARGET);
  const auto d2 = at<AB_TOPO_ED_S>(rec, 332);
  EXPECT_EQ(d2.deviceId, 6);
  // D2 was found from A and D3 from B; the drive list ties both addresses to device 6, so they
  // share a record.
  EXPECT_EQ(d2.numAddresses, 2);
  EXPECT_EQ(uint64_t{d2.sasAddress0}, kD2);
  EXPECT_EQ(uint64_t{d2.sasAddress1}, kD3);
  const auto unknown = at<AB_TOPO_ED_S>(rec, 376);
  // The device is recorded although no drive-list entry has its address.
  EXPECT_EQ(unknown.deviceId, 0xFFFF);
  EXPECT_EQ(uint64_t{unknown.sasAddress0}, kUnknown);

  // Every PHY of A is discovered before B is walked; the PHYs facing the
  // controller are not asked.
  EXPECT_EQ(smp_, (std::vector<std::string>{"RG a", "DISCOVER a 2", "RG b", "DISCOVER a 3", "DISCOVER b 0",
                                             "DISCOVER b 1", "DISCOVER b 2"}));
}

TEST_F(TopologyTest, AShortBufferGetsWhatFitsAndTheLength) {
  std::vector<uint8_t> full, part;
  ASSERT_EQ(run(&full), 0u);
  // 100 bytes end inside the 200-byte controller header, yet the full length of 420 is reported.
  EXPECT_EQ(run(&part, 100), 0x800Cu);
  EXPECT_EQ(length_, 420u);
  EXPECT_EQ(std::memcmp(part.data(), full.data(), 100), 0);
}

TEST_F(TopologyTest, ADiscoverFailureLeavesTheSubtreeIncomplete) {
  failing_ = {kB, 0};
  std::vector<uint8_t> rec;
  // The status of B's failed walk comes back through A's walk to the caller, and the record is
  // still delivered.
  EXPECT_EQ(run(&rec), 2u);
  const auto h = at<AB_TOPOLOGY_S>(rec, 0);
  // 420 less the 44-byte record of the unknown device, which only B leads to. D2 is there because
  // A's PHYs were finished before B was entered.
  EXPECT_EQ(h.length, 376);  // B's other PHYs were not walked
  EXPECT_EQ(exPhy(rec, 200, 3).offset, 332);
}

TEST(TopologyHelpersTest, DeviceTypesAndByteOrder) {
  EXPECT_EQ(CTopologyDiscovery_getDeviceType(0), AB_NO_DEVICE);
  EXPECT_EQ(CTopologyDiscovery_getDeviceType(1), AB_TOPO_END_DEVICE);
  EXPECT_EQ(CTopologyDiscovery_getDeviceType(3), AB_TOPO_FANOUT_EXPANDER);
  // Code 5 is outside the four known types.
  EXPECT_EQ(CTopologyDiscovery_getDeviceType(5), AB_NO_DEVICE);
  uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8}, dst[8];
  swapBytes(src, dst, 8);
  EXPECT_EQ(dst[0], 8);
  EXPECT_EQ(dst[7], 1);
  uint8_t entry[16] = {};
  // The low three bits, the device type, stay 0: the helper decodes only the role bits.
  entry[12] = 0x40 | 0x20 | 0x08;  // SSP and STP initiator, SATA device
  entry[13] = 0x01;                // STP target
  uint8_t bits = 0;
  EXPECT_EQ(CTopologyDiscovery_GetDeviceTypePhyConn(&bits, entry), 1u);
  EXPECT_EQ(bits, AB_TOPO_SSP_INITIATOR | AB_TOPO_STP_INITIATOR | AB_TOPO_SATA_DEVICE | AB_TOPO_STP_TARGET);
  uint8_t disc[64] = {};
  disc[14] = 0x01;  // SATA host
  disc[15] = 0x04;  // STP target
  CTopologyDiscovery_GetDeviceTypeResDisc(&bits, disc);
  EXPECT_EQ(bits, AB_TOPO_SATA_HOST | AB_TOPO_STP_TARGET);
}

}  // namespace
