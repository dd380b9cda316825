#include "tessmar/src/command/ErrorTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReasonCase {
  U32 value, sub;
  std::string text;
};

const std::string kMix = "Drives specified cannot be used as RAID member as they are a mix of ";

TEST(ErrorDescription, SentencesByReason) {
  const ReasonCase cases[] = {
      {0, 0, "No Errors returned"},
      {26, 0x03, kMix + "SAS and SATA type drives, SSD and Non-SSD type drives. "},
      {26, 0x18, kMix + "PI and non PI drives, PI enabled and PI disabled drives. "},
      {26, 0x01, kMix + "SAS and SATA type drives"},
      {26, 0x04, "Drives specified cannot be used as RAID members as they are a mix of different sector sizes"},
      {26, 0x20, "Unknown Error"},
      {29, 0, "Unknown Error"},
      {0xFFFFFFFF, 0, "Unknown Error"},
      {1, 0x06000102, "Invalid drive specified at Bus:1 Target:2. The drive has one or more valid partitions."},
      {1, 0x0C000102, "Invalid drive specified at Bus:1 Target:2. "},
      {4, 0x00030005,
       "Cannot create volume using Muliported Drives. The targets at Encl:Slot <3:5> are dual ports of same drive."},
      {11, 3, ""},
      {11, 2, "Cannot migrate data. Migration can be done only for RAID 1 (IM) volume type"},
      {12, 4000000,
       "One or more drives do not have the capacity to hold the size of volume requested. The maximum volume size "
       "that can be created is 4000000 MB."},
      {20, 2, "Limit on Maximum Global HotSpares (2) reached."},
      {5, 1, "Maximum number of Volumes (1) reached."},
      {18, 0, "There are no existing volumes on the controller to allow adding a HotSpare."},
      {28, 0, "The number of drives specified exceeds the maximum configurable drives on the controller."},
  };
  for (const ReasonCase &c : cases) {
    EXPECT_EQ(getErrorDescription(c.value, c.sub), c.text) << c.value << "/" << c.sub;
  }
}

TEST(ErrorDescription, LargeSizesByGeneration) {
  // A size above 2^31 shows the difference between the builds' number forms.
  const std::string text = getErrorDescription(17, 0x80000000u);
#if defined(TESSMAR_GEN2)
  EXPECT_NE(text.find("size is -2147483648 Bytes."), std::string::npos) << text;
#else
  EXPECT_NE(text.find("size is 2147483648 Bytes."), std::string::npos) << text;
#endif
}

}  // namespace
