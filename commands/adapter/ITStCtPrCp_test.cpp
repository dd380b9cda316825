#include "commands/adapter/ITStCtPrCp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using itcmd::applyEthSettings;
using itcmd::hexRuleError;

namespace {

std::string hexOf(const std::vector<std::uint8_t>& page, std::size_t at, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = at; i < at + n; ++i) {
    out += kDigits[page[i] >> 4];
    out += kDigits[page[i] & 15];
  }
  return out;
}

// A page whose every byte is 0xEE, so that untouched bytes show.
std::vector<std::uint8_t> freshPage() { return std::vector<std::uint8_t>(itcmd::kEthPageSize, 0xEE); }

}  // namespace

TEST(EthSettings, FieldsOfAFile) {
  struct Case {
    const char* file;
    std::size_t at, n;
    const char* want;  // bytes at..at+n as hex
  };
  const Case cases[] = {
      {"EP_FLAGS=0x1", 12, 4, "01000000"},
      {"EP_FLAGS = ffffffff\r\n", 12, 4, "ffffffff"},
      {"EP_MEDIASTATE_FLAGS=3", 16, 2, "03ee"},
      {"EP_MAC_ADDRESS=00:11:22:33:44:5f", 20, 8, "5f4433221100eeee"},
      {"EP_STATIC_IP_ADDRESS=192.168.1.20", 28, 6, "1401a8c0eeee"},
      {"EP_STATIC_SUBNET_MASK=255.255.255.0", 44, 4, "00ffffff"},
      {"EP_STATIC_GATEWAY_ADDRESS=10.0.0.1", 60, 4, "0100000a"},
      {"EP_STATIC_DNS2_ADDRESS=1.2.3.4", 92, 4, "04030201"},
      // IPv6 from the key on: word 0 holds the last two groups.
      {"EP_IPV6=1\nEP_STATIC_DNS1_ADDRESS=fe80:1:2:3:4:5:6:7", 76, 16, "070006000500040003000200010080fe"},
      // The form is read when the address is: a later EP_IPV6 changes nothing.
      {"EP_STATIC_IP_ADDRESS=10.1.2.3 EP_IPV6=1", 28, 8, "0302010aeeeeeeee"},
      {"EP_IPV6=1 EP_IPV6=0 EP_STATIC_IP_ADDRESS=10.1.2.3", 28, 4, "0302010a"},
      // Quoted and unquoted host names keep every character, padded to 32.
      {"EP_HOST_NAME=\"a b=c\"", 124, 6, "6120623d6300"},
      {"EP_HOST_NAME=qov", 124, 4, "716f7600"},
      // Comments, tabs inside a token, unknown keys skipped.
      {"; EP_FLAGS=7\nEP_FLAGS=2 ; 5\n", 12, 4, "02000000"},
      {"OTHER EP_FLAGS=4", 12, 4, "04000000"},
      {"; only a comment", 12, 4, "eeeeeeee"},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> page = freshPage();
    std::string bad = "x";
    EXPECT_EQ(applyEthSettings(k.file, &page, &bad), 0) << k.file;
    EXPECT_EQ(bad, "") << k.file;
    EXPECT_EQ(hexOf(page, k.at, k.n), k.want) << k.file;
  }
}

TEST(EthSettings, HostNameFieldIsClearedAndBounded) {
  std::vector<std::uint8_t> page = freshPage();
  std::string bad;
  ASSERT_EQ(applyEthSettings("EP_HOST_NAME=\"0123456789abcdef0123456789abcdef\"", &page, &bad), 0);
  EXPECT_EQ(std::string(page.begin() + 124, page.begin() + 156), "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(applyEthSettings("EP_HOST_NAME=h", &page, &bad), 0);
  EXPECT_EQ(hexOf(page, 124, 32), "68" + std::string(62, '0'));
}

TEST(EthSettings, RefusedFilesNameTheirKey) {
  struct Case {
    const char* file;
    const char* key;
  };
  const Case cases[] = {
      {"EP_FLAGS", "EP_FLAGS"},
      {"EP_MEDIASTATE_FLAGS\n", "EP_MEDIASTATE_FLAGS"},
      {"EP_FLAGS=1ffffffff", "EP_FLAGS"},
      {"EP_FLAGS=0xg", "EP_FLAGS"},
      {"EP_MEDIASTATE_FLAGS=100", "EP_MEDIASTATE_FLAGS"},
      {"EP_MAC_ADDRESS=00:11:22:33:44", "EP_MAC_ADDRESS"},
      {"EP_MAC_ADDRESS=00:11:22:33:44:555", "EP_MAC_ADDRESS"},
      {"EP_STATIC_IP_ADDRESS=1.2.3.256", "EP_STATIC_IP_ADDRESS"},
      {"EP_STATIC_IP_ADDRESS=1.2.3", "EP_STATIC_IP_ADDRESS"},
      {"EP_STATIC_IP_ADDRESS=1.2.3.-4", "EP_STATIC_IP_ADDRESS"},
      {"EP_IPV6=1 EP_STATIC_GATEWAY_ADDRESS=fe80::1", "EP_STATIC_GATEWAY_ADDRESS"},
      {"EP_IPV6=1 EP_STATIC_DNS1_ADDRESS=1:2:3:4:5:6:7:10000", "EP_STATIC_DNS1_ADDRESS"},
      {"EP_IPV6=yes", "EP_IPV6"},
      {"EP_HOST_NAME=\"0123456789abcdef0123456789abcdef0\"", "EP_HOST_NAME"},
      {"EP_HOST_NAME", "EP_HOST_NAME"},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> page = freshPage();
    std::string bad;
    EXPECT_EQ(applyEthSettings(k.file, &page, &bad), -1) << k.file;
    EXPECT_EQ(bad, k.key) << k.file;
  }
}

TEST(EthSettings, ShortPageIsRefused) {
  std::vector<std::uint8_t> page(itcmd::kEthPageSize - 1, 0);
  std::string bad = "x";
  EXPECT_EQ(applyEthSettings("EP_FLAGS=1", &page, &bad), -1);
  EXPECT_EQ(bad, "");
  EXPECT_EQ(page, std::vector<std::uint8_t>(itcmd::kEthPageSize - 1, 0));
}

TEST(HexRule, ErrorLines) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"500605b00e4d3c00", ""},
      {"0x500605B00E4D3C00", ""},
      {"abc", ""},
      {"500605b00e4d3c001", "ERROR4: Given String is not a valid number! String:"},
      {"12g4", " ERROR: Given String is not a valid number! String:"},
      {"500605z00e4d3c00", "ERROR:2 Given String is not a valid number! String:"},
      {"500605b00e4dZZ00", "ERROR3: Given String is not a valid number! String:"},
  };
  for (const Case& k : cases) EXPECT_EQ(hexRuleError(k.text), k.line) << k.text;
}
