// The key-text rule of the drive-security keys.
#include <gtest/gtest.h>

#include <string>

#include "CpMgmt/CmdPro/LockKeyCp.h"

namespace {

TEST(LockKeyCp, KeyTextRule) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"Ab1!xyzw", true},                           // 8 bytes, every class
      {"Ab1!xyz", false},                           // 7 bytes
      {"Ab1!" + std::string(28, 'x'), true},        // 32 bytes
      {"Ab1!" + std::string(29, 'x'), false},       // 33 bytes
      {"Ab1 xyzw", false},                          // a blank is no special character
      {"Ab1~xyzw", true},                           // 126 is special
      {"Ab1\x7Fxyzw", false},                       // 127 is not
      {"Ab1\xC3\xA9xyzw", false},                   // bytes above 127 are not
      {"ab1!xyzw", false},                          // no uppercase
      {"AB1!XYZW", false},                          // no lowercase
      {"Abc!xyzw", false},                          // no digit
      {"Ab1[xy`w", true},                           // 91 and 96 are special
      {"Ab1:xyzw", true},                           // 58
      {"Ab1@xyzw", true},                           // 64
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LockKeyCp::checkKeyComplexity(c.text, "Security Key"), c.valid) << c.text;
  }
}

}  // namespace
