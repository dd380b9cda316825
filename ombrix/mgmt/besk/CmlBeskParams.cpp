#include "ombrix/mgmt/besk/CmlBeskParams.h"

namespace {

// Unit presence (table 3, parameter 3) holds one byte for every unit
// number 0..63.
constexpr uint32_t kSizes402[24] = {0, 2, 16, 16, 16, 8, 8, 8, 16, 20, 4, 4, 8, 16, 4, 4, 4, 4, 8, 8, 4, 8, 2, 1};
constexpr uint32_t kSizesTable2[4] = {0, 2, 2, 128};
constexpr uint32_t kSizesTable3[4] = {0, 2, 2, 64};
constexpr uint32_t kSizesTable8[6] = {0, 2, 1, 1024, 32, 0};
constexpr uint32_t kSizesPort[34] = {0, 2, 4, 40, 20, 2, 2, 2, 2, 2, 2, 1, 1, 4, 8, 1, 1, 1, 1, 2, 2, 2, 2, 8, 1, 1, 1, 8, 8, 8, 1, 1, 1, 2};
constexpr uint32_t kSizesUnit[33] = {0, 2, 1, 1, 4, 2, 2, 1, 1, 2, 1, 20, 8, 1, 1, 1, 1, 21, 20, 8, 1, 1, 2, 2, 2, 20, 1, 1, 1, 1, 1, 2, 1};
constexpr uint32_t kSizes403[64] = {0, 2, 2, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1024, 8192, 8192, 2, 2, 1, 1, 1, 1, 8, 1, 1, 1, 1, 4, 1, 1, 8, 4, 4, 4, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 8, 1, 4, 1, 4, 4, 4, 4, 4, 1, 1, 1, 1, 2, 1, 2, 2, 4, 4, 255, 1};
constexpr uint32_t kSizes840C[16] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 8, 1, 1, 2};
constexpr uint32_t kSizesSchedule[5] = {0, 0, 2, 4, 4};
constexpr uint32_t kSizesBbu[27] = {0, 0, 4, 20, 16, 16, 1, 32, 12, 12, 1, 1, 4, 1, 0, 2, 2, 2, 1, 4, 2, 12, 12, 1, 1, 2, 2};
constexpr uint32_t kSizesTable9[7] = {0, 0, 2, 512, 1, 28, 20};
constexpr uint32_t kSizesTableA[6] = {0, 0, 1, 1, 2, 1};
constexpr uint32_t kSizesTable1[7] = {0, 2, 1, 0, 0, 0, 0};
constexpr uint32_t kSizesPhy[8] = {0, 2, 1, 1, 1, 1, 8, 2};
constexpr uint32_t kSizes407[18] = {0, 2, 4, 4, 4, 4, 32832, 4, 4, 4, 4, 4, 4, 4, 8, 4, 8, 8};

}  // namespace

const CmlParamSizeTable CmlParamSizes[15] = {
    {0x402, 24, kSizes402},      {2, 4, kSizesTable2},        {3, 4, kSizesTable3},
    {8, 6, kSizesTable8},        {0x200, 34, kSizesPort},     {0x300, 33, kSizesUnit},
    {0x403, 64, kSizes403},      {0x840C, 16, kSizes840C},    {0x8410, 5, kSizesSchedule},
    {0x8006, 27, kSizesBbu},     {9, 7, kSizesTable9},        {0xA, 6, kSizesTableA},
    {1, 7, kSizesTable1},        {0x80, 8, kSizesPhy},        {0x407, 18, kSizes407},
};

uint32_t CmlParamSize(uint16_t table, uint16_t param) {
  for (const CmlParamSizeTable &t : CmlParamSizes)
    if (t.table == table) return param < t.count ? t.sizes[param] : 0;
  return 0;
}
