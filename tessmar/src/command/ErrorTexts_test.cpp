/*
 * Checks the sentences for chosen reasons and details, word for word, including misspellings and
 * trailing blanks that are part of the present output.
 */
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
  // The rows for reason 26 cover its three ways: one known bit gives a constant without a period,
  // several give a list ending in ". ", and 0x20 alone is unknown. Reason 29 is the first past the
  // table. Cause 0x0C is the first past the invalid-drive causes, so that sentence stops after the
  // target.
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
    // The expected side is a std::string, so the characters are compared and not the pointers.
    EXPECT_EQ(getErrorDescription(c.value, c.sub), c.text) << c.value << "/" << c.sub;
  }
}

TEST(ErrorDescription, HotSpareSizesShowInFullBytes) {
  // The size comes in whole MiB and shows in bytes in both builds, beyond
  // 32 bits as well.
  const ReasonCase cases[] = {
      {17, 571786, "599561076736"},
      {17, 1, "1048576"},
      {17, 0xFFFFFFFFu, "4503599626321920"},
  };
  for (const ReasonCase &c : cases) {
    EXPECT_EQ(getErrorDescription(c.value, c.sub),
              "Cannot add HotSpare as the size of the drive is smaller than the size of exising volumes. The minimum "
              "required HotSpare drive size is " + c.text + " Bytes.")
        << c.sub;
  }
}

}  // namespace
