// The array data objects: the array's record in the configuration, the
// size write through the real path, and the number of virtual drives per
// array asked of the adapter through the model's link.
#include <memory>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"
#include "data/ArrayDataQdx.h"
#include "qdx/QdxConfig.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;

TEST(ArrayIdQdxTest, TextsAndReference) {
  ArrayIdQdx id(0x1A3);
  EXPECT_EQ(id.toString(), "");
  EXPECT_EQ(id.getArrayRef(), 0x1A3);
  // No record is set, so the printed reference can only come from the id.
  ArrayDataQdx small(nullptr, new ArrayIdQdx(5));
  EXPECT_EQ(small.toString(), "Span Reference: 0x05\n");
  ArrayDataQdx large(nullptr, new ArrayIdQdx(0x1A3));
  EXPECT_EQ(large.toString(), "Span Reference: 0x1a3\n");
}

TEST(ArrayDataQdxTest, WithoutStandardRecordTheArrayIsMissing) {
  ArrayDataQdx array(nullptr, new ArrayIdQdx(2));
  QdxArrayExt extended{};
  // An extended record alone does not make the array present; isMissing looks at the standard one.
  array.setExtendedRecord(&extended);
  std::uint8_t missing = 9;
  ASSERT_EQ(array.isMissing(&missing), 0);
  EXPECT_EQ(missing, 1);
  // The 77s are markers: a failed getter must leave the caller's value untouched.
  std::uint64_t size = 77;
  std::uint16_t ref = 77;
  EXPECT_EQ(array.getSize(&size), -1);
  EXPECT_EQ(array.getArrayRef(&ref), -1);
  EXPECT_EQ(array.setSize(10), -1);
  EXPECT_EQ(size, 77u);
  EXPECT_EQ(ref, 77);
}

TEST_F(AdapterDataTest, ArraySizeIsWrittenWithTheWholeRecord) {
  QdxArray record{};
  record.size = 1000;
  record.numDrives = 2;
  record.arrayRef = 7;
  ArrayDataQdx array(controller(), new ArrayIdQdx(7));
  array.setStandardRecord(&record);
  std::uint8_t missing = 9;
  ASSERT_EQ(array.isMissing(&missing), 0);
  EXPECT_EQ(missing, 0);
  std::uint64_t size = 0;
  std::uint16_t ref = 0;
  ASSERT_EQ(array.getSize(&size), 0);
  EXPECT_EQ(size, 1000u);
  ASSERT_EQ(array.getArrayRef(&ref), 0);
  EXPECT_EQ(ref, 7);

  // The value needs more than 32 bits, so a size cut to 32 bits would lose its leading 1.
  const int status = array.setSize(0x123456789ULL);
  auto writes = sent(0x04060000);
  ASSERT_EQ(writes.size(), 1u);
  // Compares with whatever setSize returned, so the check holds whether or not the controller
  // accepts the write.
  EXPECT_EQ(writes[0].value("status", -1), status);
  EXPECT_EQ(writes[0]["length"], 288);
  Bytes written = dataOf(writes[0]);
  ASSERT_EQ(written.size(), 288u);
  // The size leads the record, low byte first; the low byte of the reference 7 sits at offset 10.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0}));
  EXPECT_EQ(written[10], 7);
  // The record keeps the new size whatever the controller answered.
  EXPECT_EQ(record.size, 0x123456789ULL);
}

// At namespace scope so that the link's lambda, which captures nothing, can reach the adapter
// chosen by the test.
AdapterData* gAdapter = nullptr;

TEST_F(AdapterDataTest, VirtualDrivesPerArrayAreAskedOfTheAdapter) {
  ArrayDataQdx array(controller(), new ArrayIdQdx(1));
  std::uint8_t count = 0xEE;
  // Default links hold no getAdapterData, so the call ends with -1 before any adapter is sought.
  setAdapterDataModelLinks(AdapterDataModelLinks{});
  EXPECT_EQ(array.getMaxVdPerArray(&count), -1);

  AdapterDataModelLinks links;
  links.getAdapterData = [](Controller*, AdapterData** out) {
    *out = gAdapter;
    return gAdapter != nullptr ? 0 : -1;
  };
  setAdapterDataModelLinks(links);
  gAdapter = nullptr;
  EXPECT_EQ(array.getMaxVdPerArray(&count), -1);
  EXPECT_EQ(count, 0xEE);

  auto adapter = fresh();
  gAdapter = adapter.get();
  // A zero in this byte is answered as 16, whereas the 8 patched in below is answered as 8.
  patchByte(0x01010000, 1928, 0);
  ASSERT_EQ(array.getMaxVdPerArray(&count), 0);
  EXPECT_EQ(count, 16);

  auto other = fresh();
  gAdapter = other.get();
  failWith(0x01010000, 0x0B);
  count = 0xEE;
  // The adapter's status arrives as it is, not turned into -1, and count keeps its marker.
  EXPECT_EQ(array.getMaxVdPerArray(&count), 0x0B);
  EXPECT_EQ(count, 0xEE);
  // The same adapter object answers after its failure, so the failed read does not stick.
  patchByte(0x01010000, 1928, 8);
  ASSERT_EQ(array.getMaxVdPerArray(&count), 0);
  EXPECT_EQ(count, 8);
  // The links outlive this test but its adapters do not, so both are reset.
  setAdapterDataModelLinks(AdapterDataModelLinks{});
  gAdapter = nullptr;
}

}  // namespace
