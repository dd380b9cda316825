/*
 * Answers reads and writes of numbered parameters on a simulated RAID controller, for two firmware
 * families with different table ids, sizes and error codes. A request passes through locate, which
 * resolves the table id to a kind of object and its number, finds the parameter's row and returns
 * an error code or 0. Reads then try values computed from the controller model (counts, status
 * bytes, unit descriptors) and fall back to the stored bytes. Writes go to the same stored maps,
 * under the same keys. The static catalogues decide what exists, and the alias functions translate
 * between names and table and parameter pairs.
 */
#include "platform/hwsim/QzParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hwsim {
namespace {

// The Besk firmware's parameters (generation bit masks: the generation
// codes whose firmware has the parameter). Unit presence holds one byte
// for every unit number 0..63.
constexpr QzParamRow kBeskRows[] = {
    {0x0001, QzObject::kCtrl, 2, 1, kQzRead, 0x500, false},
    {0x0002, QzObject::kCtrl, 2, 2, kQzRead, 0x5D0, false},
    {0x0002, QzObject::kCtrl, 3, 128, kQzRead, 0x5D0, false},
    {0x0003, QzObject::kCtrl, 2, 2, kQzRead, 0x5D0, false},
    {0x0003, QzObject::kCtrl, 3, 64, kQzRead, 0x5D0, false},
    {0x0008, QzObject::kCtrl, 2, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0008, QzObject::kCtrl, 3, 1024, kQzRead | kQzWrite, 0x5C0, false},
    {0x0008, QzObject::kCtrl, 4, 32, kQzRead, 0x5D0, false},
    {0x0009, QzObject::kCtrl, 2, 2, kQzRead, 0x5C0, false},
    {0x0009, QzObject::kCtrl, 3, 512, kQzRead, 0x5C0, false},
    {0x0009, QzObject::kCtrl, 4, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0009, QzObject::kCtrl, 5, 28, kQzRead, 0x5D0, false},
    {0x0009, QzObject::kCtrl, 6, 20, kQzRead | kQzWrite, 0x5D0, false},
    {0x000A, QzObject::kCtrl, 5, 1, kQzRead | kQzWrite, 0x5D0, false},
    // The value of generation 9's command 0x1F, kept as the firmware got it.
    {0x002F, QzObject::kCtrl, 1, 2, kQzRead, 0x200, false},
    {0x0080, QzObject::kPhy, 2, 1, kQzRead, 0x500, false},
    {0x0080, QzObject::kPhy, 3, 1, kQzRead, 0x500, false},
    {0x0080, QzObject::kPhy, 4, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0080, QzObject::kPhy, 5, 1, kQzRead, 0x5C0, false},
    {0x0080, QzObject::kPhy, 6, 8, kQzRead, 0x500, false},
    {0x0100, QzObject::kStats, 2, 0, kQzRead, 0x5D0, false},
    {0x0100, QzObject::kStats, 3, 168, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 4, 168, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 5, 0, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 6, 0, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 7, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 8, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 9, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 10, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 11, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 12, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0100, QzObject::kStats, 13, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0200, QzObject::kPort, 2, 4, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 3, 40, kQzRead, 0x5D0, true},
    {0x0200, QzObject::kPort, 4, 20, kQzRead, 0x5D0, true},
    {0x0200, QzObject::kPort, 11, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 12, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 14, 8, kQzRead, 0x5D0, true},
    {0x0200, QzObject::kPort, 15, 1, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 16, 1, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 17, 1, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 18, 1, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 19, 2, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 20, 2, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 22, 2, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 23, 8, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 24, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 25, 1, kQzRead, 0x5C0, false},
    {0x0200, QzObject::kPort, 26, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 27, 8, kQzRead, 0x500, false},
    {0x0200, QzObject::kPort, 30, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 31, 1, kQzRead, 0x5D0, false},
    {0x0200, QzObject::kPort, 32, 1, kQzRead, 0x500, false},
    {0x0200, QzObject::kPort, 33, 2, kQzRead, 0x5C0, false},
    {0x0300, QzObject::kUnit, 3, 1, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 9, 2, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 10, 1, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 11, 0, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 12, 8, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 13, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0300, QzObject::kUnit, 14, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0300, QzObject::kUnit, 15, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0300, QzObject::kUnit, 16, 1, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 17, 21, kQzRead | kQzWrite, 0x5D0, true},
    {0x0300, QzObject::kUnit, 18, 20, kQzRead, 0x5D0, true},
    {0x0300, QzObject::kUnit, 19, 8, kQzRead, 0x5D0, false},
    {0x0300, QzObject::kUnit, 20, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0300, QzObject::kUnit, 21, 1, kQzRead | kQzWrite, 0x5C0, false},
    {0x0300, QzObject::kUnit, 22, 2, kQzRead | kQzWrite, 0x5C0, false},
    {0x0300, QzObject::kUnit, 23, 2, kQzRead | kQzWrite, 0x5C0, false},
    {0x0300, QzObject::kUnit, 24, 2, kQzRead, 0x5C0, false},
    {0x0300, QzObject::kUnit, 25, 0, kQzRead, 0x5C0, false},
    {0x0300, QzObject::kUnit, 27, 1, kQzRead | kQzWrite, 0x5C0, false},
    {0x0300, QzObject::kUnit, 28, 1, kQzRead | kQzWrite, 0x5C0, false},
    {0x0300, QzObject::kUnit, 29, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0300, QzObject::kUnit, 30, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0300, QzObject::kUnit, 31, 2, kQzRead | kQzWrite, 0x080, false},
    {0x0300, QzObject::kUnit, 32, 1, kQzRead, 0x080, false},
    {0x0402, QzObject::kCtrl, 2, 16, kQzRead, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 3, 16, kQzRead, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 4, 16, kQzRead, 0x5D0, true},
    {0x0402, QzObject::kCtrl, 5, 8, kQzRead, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 6, 8, kQzRead, 0x5D0, true},
    {0x0402, QzObject::kCtrl, 7, 8, kQzRead, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 8, 16, kQzRead | kQzWrite, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 9, 20, kQzRead | kQzWrite, 0x7D0, true},
    {0x0402, QzObject::kCtrl, 10, 4, kQzRead, 0x7D0, false},
    {0x0402, QzObject::kCtrl, 11, 4, kQzRead, 0x7D0, false},
    {0x0402, QzObject::kCtrl, 14, 4, kQzRead, 0x7D0, false},
    {0x0402, QzObject::kCtrl, 21, 8, kQzRead, 0x5D0, false},
    {0x0402, QzObject::kCtrl, 22, 2, kQzRead | kQzWrite, 0x400, false},
    {0x0402, QzObject::kCtrl, 23, 1, kQzRead | kQzWrite, 0x400, false},
    {0x0403, QzObject::kCtrl, 3, 1, kQzRead, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 7, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 8, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 10, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 13, 0, kQzRead, 0x7D0, false},
    {0x0403, QzObject::kCtrl, 14, 0, kQzRead, 0x7D0, false},
    {0x0403, QzObject::kCtrl, 15, 2, kQzRead, 0x7D0, false},
    {0x0403, QzObject::kCtrl, 16, 2, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 17, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 18, 1, kQzRead | kQzWrite, 0x010, false},
    {0x0403, QzObject::kCtrl, 21, 8, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 22, 1, kQzRead | kQzWrite, 0x010, false},
    {0x0403, QzObject::kCtrl, 23, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 24, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 26, 4, kQzRead, 0x7C0, false},
    {0x0403, QzObject::kCtrl, 28, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 29, 8, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 35, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x0403, QzObject::kCtrl, 37, 1, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 38, 1, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 39, 2, kQzRead, 0x500, false},
    {0x0403, QzObject::kCtrl, 40, 2, kQzRead, 0x500, false},
    {0x0403, QzObject::kCtrl, 41, 2, kQzRead, 0x500, false},
    {0x0403, QzObject::kCtrl, 42, 1, kQzRead | kQzWrite, 0x5C0, false},
    {0x0403, QzObject::kCtrl, 43, 8, kQzRead | kQzWrite, 0x400, false},
    {0x0403, QzObject::kCtrl, 45, 4, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 47, 4, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 48, 4, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 49, 4, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 50, 4, kQzRead | kQzWrite, 0x500, false},
    {0x0403, QzObject::kCtrl, 52, 1, kQzRead | kQzWrite, 0x5C0, false},
    {0x0403, QzObject::kCtrl, 54, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 55, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 56, 2, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 57, 1, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 58, 2, kQzRead | kQzWrite, 0x580, false},
    {0x0403, QzObject::kCtrl, 61, 4, kQzWrite, 0x400, false},
    {0x0403, QzObject::kCtrl, 63, 1, kQzWrite, 0x400, false},
    {0x0407, QzObject::kCtrl, 3, 4, kQzRead, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 4, 4, kQzRead, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 5, 4, kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 6, 32832, kQzRead, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 7, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 8, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 9, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 10, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 11, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x0407, QzObject::kCtrl, 12, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x800B, QzObject::kCtrl, 2, 2, kQzRead | kQzWrite, 0x580, false},
    {0x800B, QzObject::kCtrl, 3, 2, kQzRead | kQzWrite, 0x580, false},
    {0x800B, QzObject::kCtrl, 4, 2, kQzRead | kQzWrite, 0x580, false},
    {0x800B, QzObject::kCtrl, 5, 2, kQzRead | kQzWrite, 0x580, false},
    {0x800B, QzObject::kCtrl, 6, 2, kQzRead | kQzWrite, 0x580, false},
    {0x8006, QzObject::kCtrl, 2, 4, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 3, 20, kQzRead, 0x7D0, true},
    {0x8006, QzObject::kCtrl, 4, 16, kQzRead, 0x3D0, true},
    {0x8006, QzObject::kCtrl, 5, 16, kQzRead, 0x3D0, true},
    {0x8006, QzObject::kCtrl, 6, 1, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 7, 32, kQzRead, 0x7D0, true},
    {0x8006, QzObject::kCtrl, 8, 12, kQzRead, 0x7D0, true},
    {0x8006, QzObject::kCtrl, 9, 12, kQzRead, 0x7D0, true},
    {0x8006, QzObject::kCtrl, 10, 1, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 11, 1, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 16, 2, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 17, 2, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 20, 2, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 18, 1, kQzRead, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 64, 1, kQzRead | kQzWrite, 0x7D0, false},
    {0x8006, QzObject::kCtrl, 65, 1, kQzRead, 0x7D0, false},
    {0x840C, QzObject::kCtrl, 3, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 4, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 5, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 6, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 8, 2, kQzRead, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 9, 2, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 11, 2, kQzRead | kQzWrite, 0x5C0, false},
    {0x840C, QzObject::kCtrl, 13, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x840C, QzObject::kCtrl, 14, 1, kQzRead | kQzWrite, 0x5D0, false},
    {0x8410, QzObject::kSlot, 2, 2, kQzRead | kQzWrite, 0x5D0, false},
    {0x8410, QzObject::kSlot, 3, 4, kQzRead | kQzWrite, 0x5D0, false},
    {0x8410, QzObject::kSlot, 4, 4, kQzRead | kQzWrite, 0x5D0, false},
};

// The older firmware's parameters.
constexpr QzParamRow kArvoRows[] = {
{0x0002, QzObject::kCtrl, 2, 2, kQzRead, 0, false},
    {0x0002, QzObject::kCtrl, 3, 16, kQzRead, 0, false},
    {0x0003, QzObject::kCtrl, 2, 2, kQzRead, 0, false},
    {0x0003, QzObject::kCtrl, 3, 16, kQzRead, 0, false},
    {0x0200, QzObject::kPort, 2, 4, kQzRead, 0, false},
    {0x0200, QzObject::kPort, 3, 40, kQzRead, 0, true},
    {0x0200, QzObject::kPort, 4, 20, kQzRead, 0, true},
    {0x0200, QzObject::kPort, 11, 1, kQzRead, 0, false},
    {0x0200, QzObject::kPort, 14, 8, kQzRead, 0, true},
    {0x0300, QzObject::kUnit, 5, 2, kQzRead, 0, false},
    {0x0300, QzObject::kUnit, 6, 0, kQzRead, 0, false},
    {0x0300, QzObject::kUnit, 7, 1, kQzRead | kQzWrite, 0, false},
    {0x0402, QzObject::kCtrl, 2, 16, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 3, 16, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 4, 16, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 5, 8, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 6, 8, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 7, 8, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 8, 16, kQzRead, 0, true},
    {0x0402, QzObject::kCtrl, 9, 20, kQzRead | kQzWrite, 0, true},
    {0x0402, QzObject::kCtrl, 10, 4, kQzRead, 0, false},
    {0x0403, QzObject::kCtrl, 3, 1, kQzRead, 0, false},
    {0x0405, QzObject::kCtrl, 3, 1, kQzRead | kQzWrite, 0, false},
    {0x0405, QzObject::kCtrl, 4, 1, kQzRead | kQzWrite, 0, false},
    {0x0406, QzObject::kCtrl, 2, 16, kQzRead, 0, false},
};

// The object kind is part of the key, since "model", "serial" and "firmware" occur for more than
// one kind. One list serves both families: "writeCache" (0x300, 7) has a row only in kArvoRows and
// "cacheFlags" (0x300, 13) only in kBeskRows. A name that resolves therefore doesn't prove that
// the controller at hand has the parameter; qzParamRow decides that.
constexpr QzParamAlias kAliases[] = {
    {QzObject::kCtrl, "monitor", 0x402, 2},       {QzObject::kCtrl, "firmware", 0x402, 3},
    {QzObject::kCtrl, "bios", 0x402, 4},          {QzObject::kCtrl, "pcb", 0x402, 5},
    {QzObject::kCtrl, "achip", 0x402, 6},         {QzObject::kCtrl, "pchip", 0x402, 7},
    {QzObject::kCtrl, "model", 0x402, 8},         {QzObject::kCtrl, "serial", 0x402, 9},
    {QzObject::kCtrl, "memory", 0x402, 10},       {QzObject::kCtrl, "compatLevel", 0x402, 11},
    {QzObject::kCtrl, "archId", 0x402, 14},       {QzObject::kCtrl, "featureWord", 0x402, 21},
    {QzObject::kCtrl, "ports", 0x403, 3},         {QzObject::kCtrl, "spinups", 0x403, 7},
    {QzObject::kCtrl, "staggerTime", 0x403, 8},   {QzObject::kCtrl, "errorLogA", 0x403, 13},
    {QzObject::kCtrl, "errorLogB", 0x403, 14},    {QzObject::kCtrl, "errorLogSize", 0x403, 15},
    {QzObject::kCtrl, "coercion", 0x403, 21},     {QzObject::kCtrl, "archWord", 0x403, 26},
    {QzObject::kCtrl, "autoRebuild", 0x403, 28},  {QzObject::kCtrl, "unitLimit", 0x403, 39},
    {QzObject::kCtrl, "maxCreateDrives", 0x403, 40}, {QzObject::kCtrl, "maxUnits", 0x403, 41},
    {QzObject::kCtrl, "enclosureProtocol", 0x8, 2}, {QzObject::kCtrl, "attachmentCodes", 0x8, 4},
    {QzObject::kCtrl, "rebuildSchedule", 0x840C, 3}, {QzObject::kCtrl, "verifySchedule", 0x840C, 4},
    {QzObject::kCtrl, "rebuildRate", 0x840C, 5},  {QzObject::kCtrl, "verifyRate", 0x840C, 6},
    {QzObject::kCtrl, "selftestMask", 0x840C, 9}, {QzObject::kCtrl, "rebuildMode", 0x840C, 13},
    {QzObject::kCtrl, "verifyMode", 0x840C, 14},  {QzObject::kCtrl, "diagTriggers", 0x800B, 2},
    {QzObject::kCtrl, "bbuStatusWord", 0x8006, 2}, {QzObject::kCtrl, "bbuSerial", 0x8006, 3},
    {QzObject::kCtrl, "bbuFirmware", 0x8006, 4},  {QzObject::kCtrl, "bbuBootLoader", 0x8006, 5},
    {QzObject::kCtrl, "bbuPcb", 0x8006, 6},       {QzObject::kCtrl, "bbuInstalled", 0x8006, 8},
    {QzObject::kCtrl, "bbuLastTest", 0x8006, 9},  {QzObject::kCtrl, "bbuHours", 0x8006, 10},
    {QzObject::kCtrl, "bbuTemperature", 0x8006, 18}, {QzObject::kCtrl, "bbuEnabled", 0x8006, 64},
    {QzObject::kCtrl, "bbuStatus", 0x8006, 65},   {QzObject::kCtrl, "taskRateA", 0x405, 3},
    {QzObject::kCtrl, "taskRateB", 0x405, 4},
    {QzObject::kPhy, "supported", 0x80, 2},       {QzObject::kPhy, "negotiated", 0x80, 3},
    {QzObject::kPhy, "limit", 0x80, 4},           {QzObject::kPhy, "device", 0x80, 5},
    {QzObject::kPhy, "sasAddress", 0x80, 6},
    {QzObject::kPort, "model", 0x200, 3},         {QzObject::kPort, "serial", 0x200, 4},
    {QzObject::kPort, "flags", 0x200, 12},        {QzObject::kPort, "firmware", 0x200, 14},
    {QzObject::kPort, "queuingSupported", 0x200, 15}, {QzObject::kPort, "queuingEnabled", 0x200, 16},
    {QzObject::kPort, "linkSpeeds", 0x200, 17},   {QzObject::kPort, "linkSpeed", 0x200, 18},
    {QzObject::kPort, "reallocated", 0x200, 19},  {QzObject::kPort, "powerOnHours", 0x200, 20},
    {QzObject::kPort, "temperature", 0x200, 22},  {QzObject::kPort, "connection", 0x200, 24},
    {QzObject::kPort, "drivePorts", 0x200, 25},   {QzObject::kPort, "connections", 0x200, 26},
    {QzObject::kPort, "wwn", 0x200, 27},          {QzObject::kPort, "enclosure", 0x200, 30},
    {QzObject::kPort, "slot", 0x200, 31},         {QzObject::kPort, "phy", 0x200, 32},
    {QzObject::kPort, "rpm", 0x200, 33},
    {QzObject::kUnit, "cacheFlags", 0x300, 13},
    {QzObject::kUnit, "writeCache", 0x300, 7},    {QzObject::kUnit, "autoVerify", 0x300, 14},
    {QzObject::kUnit, "ignoreEcc", 0x300, 15},    {QzObject::kUnit, "name", 0x300, 17},
    {QzObject::kUnit, "serial", 0x300, 18},       {QzObject::kUnit, "queuing", 0x300, 20},
    {QzObject::kUnit, "readCacheFlags", 0x300, 29},
};

// The parameter tables of each firmware: object kind, base id and how many
// objects they serve (0: a controller table).
struct QzTable {
  // First id of the table's range; object n is addressed as base + n. Bit 15 set here means that
  // the id has that bit of its own, which tableOf must not strip.
  uint16_t base;
  QzObject object;
  // Width of the id range. tableOf turns 0 into a span of 1, so a controller table matches its own
  // id alone.
  uint16_t objects;
};
constexpr QzTable kBeskTables[] = {
    {0x1, QzObject::kCtrl, 0},     {0x2, QzObject::kCtrl, 0},     {0x3, QzObject::kCtrl, 0},
    {0x8, QzObject::kCtrl, 0},     {0x9, QzObject::kCtrl, 0},     {0xA, QzObject::kCtrl, 0},
    {0x2F, QzObject::kCtrl, 0},    {0x80, QzObject::kPhy, 128},   {0x100, QzObject::kStats, 128}, {0x200, QzObject::kPort, 128},
    {0x300, QzObject::kUnit, 64},  {0x402, QzObject::kCtrl, 0},   {0x403, QzObject::kCtrl, 0},
    {0x407, QzObject::kCtrl, 0},   {0x800B, QzObject::kCtrl, 0},  {0x8006, QzObject::kCtrl, 0},
    {0x840C, QzObject::kCtrl, 0},  {0x8410, QzObject::kSlot, 7},
};
// These ids are matched as they arrive, with no marker bit. Ports and units stop at 16 here, which
// agrees with the 16-byte presence and status arrays that ctrlDerived builds for this family.
constexpr QzTable kArvoTables[] = {
    {0x2, QzObject::kCtrl, 0},     {0x3, QzObject::kCtrl, 0},     {0x200, QzObject::kPort, 16},
    {0x300, QzObject::kUnit, 16},  {0x402, QzObject::kCtrl, 0},   {0x403, QzObject::kCtrl, 0},
    {0x405, QzObject::kCtrl, 0},   {0x406, QzObject::kCtrl, 0},
};

bool isArvo(QzFamily f) { return f == QzFamily::kArvo; }

// The table a request names: its entry and the object number.
const QzTable *tableOf(QzFamily f, uint16_t table, uint16_t *number) {
  // *number is written only when a table is found, so callers must set it beforehand or ignore it
  // on null.
  if (!isArvo(f)) {
    // Besk ids travel with bit 15 set; those whose own id has it stay as they are.
    if (!(table & 0x8000)) return nullptr;
    // For example 0x8205 becomes 0x205, falls into the range that starts at 0x200 and yields
    // object number 5.
    uint16_t plain = table & 0x7FFF;
    for (const QzTable &t : kBeskTables) {
      // The choice is made for each candidate table: 0x840C has to be compared whole, since
      // stripped to 0x40C it would match nothing, while 0x8402 has to be stripped to reach base
      // 0x402.
      uint16_t id = (t.base & 0x8000) ? table : plain;
      uint16_t span = t.objects ? t.objects : 1;
      // The sum is computed as int, so base + span can't wrap around in 16 bits.
      if (id >= t.base && id < t.base + span) {
        *number = static_cast<uint16_t>(id - t.base);
        return &t;
      }
    }
    return nullptr;
  }
  // An id with bit 15 set finds nothing here, because the ranges of this family all lie below
  // 0x8000.
  for (const QzTable &t : kArvoTables) {
    uint16_t span = t.objects ? t.objects : 1;
    if (table >= t.base && table < t.base + span) {
      *number = static_cast<uint16_t>(table - t.base);
      return &t;
    }
  }
  return nullptr;
}

// A catalogue's rows sorted by table and parameter, once (a loaded state
// looks up every stored parameter); of two rows of the same parameter the
// catalogue's first comes first.
using SortedRows = std::vector<const QzParamRow *>;
// The array is taken by reference so that N is deduced and a catalogue can grow without a separate
// count. The result holds pointers into the constexpr arrays, so rows handed out stay valid for
// the whole run.
template <size_t N>
const SortedRows *sortRows(const QzParamRow (&rows)[N]) {
  auto *v = new SortedRows;
  v->reserve(N);
  for (const QzParamRow &r : rows) v->push_back(&r);
  // The sort is needed because the catalogues aren't in key order: 0x800B stands before 0x8006,
  // and parameter 20 of 0x8006 before 18. Stability matters because findRow's lower_bound lands on
  // the first of equal keys, which is then the first row in the catalogue.
  std::stable_sort(v->begin(), v->end(), [](const QzParamRow *a, const QzParamRow *b) {
    return qzKey(a->table, a->param) < qzKey(b->table, b->param);
  });
  return v;
}

// Expects rows sorted by the same qzKey order that sortRows uses; with any other order the binary
// search could miss rows that exist.
const QzParamRow *findRow(const SortedRows &rows, uint16_t base, uint16_t param) {
  const uint32_t key = qzKey(base, param);
  auto it = std::lower_bound(rows.begin(), rows.end(), key,
                             [](const QzParamRow *r, uint32_t k) { return qzKey(r->table, r->param) < k; });
  // lower_bound gives the first key not below the wanted one, so a missing parameter lands on a
  // larger key or on the end. Both cases give null.
  return it != rows.end() && qzKey((*it)->table, (*it)->param) == key ? *it : nullptr;
}

// Writes the lowest n bytes, least significant first: 0x1234 with n = 2 becomes 34 12. Higher
// bytes are dropped without notice, so callers that need saturation clamp first. n must not exceed
// 8, as a shift by 64 bits or more is undefined. Writing byte by byte also allows odd offsets such
// as the bitmap at byte 3.
void putLe(uint8_t *p, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The value is cut to n bytes, not clamped: 300 in one byte reads back as 44.
Bytes number(uint64_t v, size_t n) {
  Bytes b(n);
  putLe(b.data(), v, n);
  return b;
}

// 0xFF stands for "no unit", so a port outside every unit is distinct from one in unit 0.
uint8_t unitOfPort(const QzController &c, uint8_t port) {
  const QzUnit *u = qzUnitOfPort(c, port);
  return u ? u->number : 0xFF;
}

// Besk descriptor records, 20 bytes each.
void putRecord(Bytes *out, const QzRecord &r, size_t parityCount) {
  // Bytes not assigned below (4, 8 to 11, 16 and 17) go out as zero because of this initializer.
  uint8_t rec[20] = {};
  rec[0] = static_cast<uint8_t>(r.children.size());
  rec[1] = r.kind;
  rec[2] = r.stripe;
  // Drives and units of one drive name the port; other units the member
  // their state concerns.
  rec[3] = r.kind == 12 || (r.children.empty() && r.port != 0xFF) ? r.port : r.concerns;
  rec[5] = r.status;
  putLe(rec + 6, r.progress, 2);
  // The field has 32 bits, so larger capacities saturate. Without the clamp a capacity of exactly
  // 0x100000000 would be written as 0. The full 64-bit figure is available through unit parameter
  // 12.
  putLe(rec + 12, static_cast<uint32_t>(std::min<uint64_t>(r.capacity, 0xFFFFFFFFu)), 4);
  // Non-zero only for a unit's top record; the other callers pass 0.
  rec[18] = static_cast<uint8_t>(parityCount);
  rec[19] = r.initialized ? 0x80 : 0;
  out->insert(out->end(), rec, rec + 20);
}

// Writes a parent before its children and finishes one child's whole subtree before the next. Two
// sub-units A and B with two drives each come out as top, A, A0, A1, B, B0, B1. A reader rebuilds
// the tree from the child count in byte 0 of each record, so this order must not change.
void putTree(Bytes *out, const QzRecord &r) {
  putRecord(out, r, 0);
  for (const QzRecord &child : r.children) putTree(out, child);
}

// Same 20-byte size as putRecord, so that LUN records can follow unit records in one descriptor
// and be counted with them. Start and size keep all 64 bits here, at bytes 4 and 12, and fill the
// record to its end.
void putLunRecord(Bytes *out, const QzLun &l, size_t index) {
  uint8_t rec[20] = {};
  rec[1] = 0x80;
  rec[2] = static_cast<uint8_t>(index);
  putLe(rec + 4, l.start, 8);
  putLe(rec + 12, l.size, 8);
  out->insert(out->end(), rec, rec + 20);
}

// Used for unit parameter 25 on its own and as the tail of the Besk descriptor, which keeps the
// two alike. A unit without LUNs gives an empty result.
Bytes lunRecords(const QzUnit &u) {
  Bytes out;
  for (size_t i = 0; i < u.luns.size(); ++i) putLunRecord(&out, u.luns[i], i);
  return out;
}

// Older-family member entry, 12 bytes.
// A member whose drive has left its port (pulled or taken off by the host)
// has no drive in the older firmware's descriptor; the record keeps the
// port to know the drive again when it comes back.
void putArvoMember(uint8_t *p, const QzRecord &m, size_t index, const QzController *c) {
  // A null controller means that drive presence isn't looked up and the recorded port is written
  // as it is. With a controller, the drive must both be found on the port and be marked present,
  // otherwise the port byte becomes 0xFF. The caller supplies 12 zeroed bytes, because offsets 0
  // and 4 to 7 aren't written.
  const QzDrive *d = c ? qzDriveOnPort(*c, m.port) : nullptr;
  p[1] = 12;
  p[2] = c && !(d && d->present) ? 0xFF : m.port;
  p[3] = static_cast<uint8_t>(index);
  putLe(p + 8, static_cast<uint32_t>(std::min<uint64_t>(m.capacity, 0xFFFFFFFFu)), 4);
}

// The two status values that set a member's bit in the older family's bitmaps. bitmapOf and the
// nested case in qzArvoDescriptor both use this test, so the bitmaps of a unit and of its
// sub-units agree.
bool degraded(uint8_t status) { return status == 0xEF || status == 0; }

// Bit i belongs to child i. Children with status 0xFF, 0xEF, 0xFF and 0 give 0x000A, bits 1 and 3.
// The loop stops at 16 children because the result has no more bits.
uint16_t bitmapOf(const QzRecord &r) {
  uint16_t bits = 0;
  for (size_t i = 0; i < r.children.size() && i < 16; ++i)
    if (degraded(r.children[i].status)) bits = static_cast<uint16_t>(bits | 1u << i);
  return bits;
}

// Progress in tenths of a percent.
uint16_t tenths(uint16_t progress) { return static_cast<uint16_t>((progress & 0x7FFF) * 1000u / 1024u); }

Bytes arvoProgress(const QzUnit &u) {
  // Eight little-endian words of two bytes, with unused ones left at 0. tenths drops the top bit
  // of the progress and scales by 1024, so 512 reads as 500, that is 50.0 percent.
  Bytes b(16, 0);
  const QzRecord &t = u.top;
  // For kind 6 word i belongs to sub-unit i. For other kinds word 0 holds the progress of the unit
  // itself, so child entries begin at word 1. The limit of 8 in both loops keeps the writes inside
  // the 16 bytes.
  if (t.kind == 6) {
    for (size_t i = 0; i < t.children.size() && i < 8; ++i) putLe(b.data() + 2 * i, tenths(t.children[i].progress), 2);
  } else {
    putLe(b.data(), tenths(t.progress), 2);
    for (size_t i = 1; i < t.children.size() && i < 8; ++i) putLe(b.data() + 2 * i, tenths(t.children[i].progress), 2);
  }
  return b;
}

// The raw status byte of an older-family unit: its state in the high six
// bits, the status flags in the low two.
uint8_t arvoRawStatus(const QzUnit &u) {
  // With status 0xFF and flags 1 the result is 0xFD: the low two bits of the status give way to
  // the flags.
  uint8_t flags = static_cast<uint8_t>(u.statusFlags & 3);
  if (u.top.status == 0) return flags;
  return static_cast<uint8_t>((u.top.status & 0xFC) | flags);
}

// The three derived functions share one contract: true means *v holds the answer, false means that
// qzGetParam should look in the stored map.
[[nodiscard]] bool driveDerived(const QzController &c, const QzDrive &d, uint16_t base, uint16_t param, Bytes *v) {
  // Statistics tables also come here and reuse the same parameter numbers. Without this test
  // 0x100/11 would answer with the drive's unit number instead of the stored statistic.
  if (base != 0x200) return false;
  switch (param) {
    // Four bytes can't hold large drives, so the count saturates here; parameter 23 returns the
    // same count in full as eight bytes.
    case 2: *v = number(std::min<uint64_t>(d.sectors, 0xFFFFFFFFu), 4); return true;
    case 11: *v = number(unitOfPort(c, d.port), 1); return true;
    case 12:
      if (isArvo(c.family)) return false;
      // Bit 0: the drive carries a configuration (of a unit, or of one exported).
      *v = number(qzStoredNumber(d.params, 0x200, 12) |
                      (qzUnitOfPort(c, d.port) || qzExportedUnitOfPort(c, d.port) ? 1 : 0),
                  1);
      return true;
    case 23: *v = number(d.sectors, 8); return true;
    default: return false;
  }
}

// Parameter numbers mean different things in the two families, so each has its own switch and the
// shared row number alone isn't enough to pick a value.
[[nodiscard]] bool unitDerived(const QzController &c, const QzUnit &u, uint16_t param, Bytes *v) {
  if (isArvo(c.family)) {
    switch (param) {
      // The descriptor is built without the controller because that affects only the port bytes,
      // not the length. A unit of four members that isn't of kind 6 has 12 + 4 * 12 = 60 bytes, so
      // 63 is reported.
      case 5: *v = number(qzArvoDescriptor(u).size() + 3, 2); return true;
      case 6: *v = qzArvoDescriptor(u, &c); return true;
      default: return false;
    }
  }
  switch (param) {
    case 3: *v = number(u.statusFlags, 1); return true;
    // Parameters 9, 10 and 11 belong together: record count, record size and the records. Count
    // times size must equal the length of the descriptor, so a change of the 20-byte record has to
    // be made in all of them and in the record writers.
    case 9: *v = number(qzBeskDescriptor(u).size() / 20, 2); return true;
    case 10: *v = number(20, 1); return true;
    case 11: *v = qzBeskDescriptor(u); return true;
    case 12: *v = number(u.capacity, 8); return true;
    // The number of 20-byte records that parameter 25 returns; the low byte is all that fits.
    case 16: *v = number(u.luns.size(), 1); return true;
    case 19: *v = number(u.destCapacity, 8); return true;
    case 25: *v = lunRecords(u); return true;
    case 28: {
      // Rapid RAID Recovery: a migrating unit answers 0; any other unit
      // starts at "all" (3) until a policy is written, and keeps what was
      // written ("disable", 0, for good).
      if (u.top.kind == 0x20) {
        *v = number(0, 1);
        return true;
      }
      // qzSetParam files the value in the unit's own map under the base id 0x300, so the lookup
      // uses the base and not 0x300 plus the unit number. Testing the pointer rather than the
      // value is what keeps a written 0 apart from "never written".
      const Bytes *stored = qzStored(u.params, 0x300, 28);
      *v = stored ? *stored : number(3, 1);
      return true;
    }
    default: return false;
  }
}

// unitByte comes from the request and matters only to 0x406/2, a controller table whose id has no
// room for a unit number.
[[nodiscard]] bool ctrlDerived(const QzController &c, uint16_t base, uint16_t param, uint8_t unitByte, Bytes *v) {
  const bool arvo = isArvo(c.family);
  // Must agree with the catalogue sizes of 0x0002/3, which are 16 and 128; qzGetParam cuts or pads
  // the array to the requested size.
  const size_t ports = arvo ? 16 : 128;
  switch (qzKey(base, param)) {
    case qzKey(1, 2): *v = number(c.phys.size(), 1); return true;
    case qzKey(2, 2): *v = number(c.drives.size(), 2); return true;
    // One byte for each port, indexed by port number. Ports without a present drive keep 0, and
    // drives numbered beyond the array are skipped rather than written past its end.
    case qzKey(2, 3):
      v->assign(ports, 0);
      // A drive that is there: bit 7; a usable one also bit 0 and reads
      // 0xFF (OK) in either family. A failed drive is there but not
      // usable: the firmware reads it as a read failure (0xEC).
      for (const QzDrive &d : c.drives)
        if (d.port < ports && d.present) (*v)[d.port] = d.usable ? 0xFF : 0xEC;
      return true;
    case qzKey(3, 2): *v = number(c.units.size(), 2); return true;
    // The families differ in meaning as well as length: the older one puts each unit's raw status
    // here, the other only a 1 for a unit that exists.
    case qzKey(3, 3):
      v->assign(arvo ? 16 : 64, 0);
      for (const QzUnit &u : c.units)
        if (u.number < v->size()) (*v)[u.number] = arvo ? arvoRawStatus(u) : 1;
      return true;
    // An unknown unit number isn't an error for this parameter; it reads as no progress at all.
    case qzKey(0x406, 2): {
      const QzUnit *u = qzUnit(c, unitByte);
      *v = u ? arvoProgress(*u) : Bytes(16, 0);
      return true;
    }
    // Capture data is fetched in steps: read the number of segments here, write an index to
    // parameter 5, then read parameter 6. The index stays in the controller's stored parameters
    // between requests, so it has to be written again for each further segment. An index past the
    // last segment gives an empty value, which qzGetParam pads with zeros to the requested size.
    case qzKey(0x407, 4): *v = number(c.captureSegments.size(), 4); return true;
    case qzKey(0x8006, 65):
      // A running capacity test reports "Testing".
      if (!c.bbuTestEnds) return false;
      *v = number(3, 1);
      return true;
    case qzKey(0x407, 6): {
      uint64_t i = qzStoredNumber(c.params, 0x407, 5);
      *v = i < c.captureSegments.size() ? c.captureSegments[i] : Bytes();
      return true;
    }
    default: return false;
  }
}

}  // namespace

// tableBase is the base id from the table lists, not the id from a request: for port 5 pass 0x200,
// not 0x205 or 0x8205. Gives null for an unlisted parameter, and doesn't look at the generation
// mask, which locate applies.
const QzParamRow *qzParamRow(QzFamily f, uint16_t tableBase, uint16_t param) {
  // Both catalogues are sorted on the first call, whichever family asks. Initialization of
  // function-local statics is thread-safe in C++11 and later, and the vectors aren't changed
  // afterwards.
  static const SortedRows *const besk = sortRows(kBeskRows), *const arvo = sortRows(kArvoRows);
  return findRow(isArvo(f) ? *arvo : *besk, tableBase, param);
}

const QzParamAlias *qzAliasByName(QzObject object, const std::string &name) {
  // Every stored parameter of a loaded state is looked up by name: index the
  // table once instead of comparing each name in turn.
  // One index per kind of object, keyed by the names in the table itself.
  using Index = std::unordered_map<std::string_view, const QzParamAlias *>;
  static const auto *index = [] {
    auto *m = new std::unordered_map<int, Index>;
    // emplace keeps an entry that is already there, so if a name were listed twice for one kind,
    // the earlier line would win, as it does in the scan of qzAliasOf.
    for (const QzParamAlias &a : kAliases) (*m)[static_cast<int>(a.object)].emplace(a.name, &a);
    return m;
  }();
  auto kind = index->find(static_cast<int>(object));
  // Statistics and schedule slots have no aliases, so for them no inner index exists and the
  // answer is null.
  if (kind == index->end()) return nullptr;
  auto it = kind->second.find(std::string_view(name));
  return it == kind->second.end() ? nullptr : it->second;
}

// The reverse of qzAliasByName. It takes the base id too, so a port's parameter is looked up under
// 0x200 whatever the port. Many catalogue parameters have no alias, so callers must handle null.
const QzParamAlias *qzAliasOf(QzObject object, uint16_t tableBase, uint16_t param) {
  for (const QzParamAlias &a : kAliases)
    if (a.object == object && a.table == tableBase && a.param == param) return &a;
  return nullptr;
}

std::string qzParamName(QzFamily f, uint16_t table, uint16_t param) {
  // Tables are named by their own id, the object number added.
  uint16_t number = 0;
  const QzTable *t = tableOf(f, table, &number);
  // A Besk request for 0x8205 is shown as 0x205, while 0x840C keeps its bit because its base has
  // it. An unknown Besk table loses the bit as well; an unknown table of the older family is shown
  // as it came.
  uint16_t shown = t ? static_cast<uint16_t>(t->base + number) : isArvo(f) ? table : table & 0x7FFF;
  // The longest text, "0xFFFF/65535", takes 13 bytes with its terminator.
  char b[32];
  std::snprintf(b, sizeof b, "0x%X/%u", shown, param);
  return b;
}

Bytes qzBeskDescriptor(const QzUnit &u) {
  Bytes out;
  // The parity count goes into this first record so that a reader knows how many of the following
  // records are parity entries and where the children start. The order is top, parity, children,
  // LUNs. Four drives, one parity entry and one LUN make 7 records, or 140 bytes.
  putRecord(&out, u.top, u.parity.size());
  for (const QzParity &p : u.parity) {
    QzRecord r;
    r.kind = 0x30;
    // putRecord writes this to byte 3 only while the record's port is 0xFF; with another port the
    // port would be written instead. It therefore depends on the port value that a new QzRecord
    // starts with.
    r.concerns = p.concerns;
    r.status = p.status;
    r.progress = p.progress;
    putRecord(&out, r, 0);
  }
  // The children are walked here instead of calling putTree on the top record, because the parity
  // records have to stand between the two.
  for (const QzRecord &child : u.top.children) putTree(&out, child);
  Bytes luns = lunRecords(u);
  out.insert(out.end(), luns.begin(), luns.end());
  return out;
}

Bytes qzArvoDescriptor(const QzUnit &u, const QzController *c) {
  const QzRecord &t = u.top;
  // These kinds are written as a bare head without member entries, and byte 2 then carries the
  // port instead of the stripe.
  const bool single = t.kind == 12 || t.kind == 13 || t.kind == 15;
  // The 12-byte head, then per sub-unit 36 bytes after 24 (kind 6) or per
  // member 12 bytes.
  const size_t n = t.children.size();
  // The whole buffer is sized and zeroed first, and the code below writes at fixed offsets into
  // it. Kind 6 with two sub-units takes 24 + 2 * 36 = 96 bytes, another kind with four members 12
  // + 4 * 12 = 60. Any change to an offset below has to be matched here.
  Bytes out(single ? 12 : t.kind == 6 ? 24 + 36 * n : 12 + 12 * n, 0);
  out[0] = single ? 0 : static_cast<uint8_t>(t.children.size());
  out[1] = t.kind;
  out[2] = single ? t.port : t.stripe;
  putLe(out.data() + 8, static_cast<uint32_t>(std::min<uint64_t>(u.capacity, 0xFFFFFFFFu)), 4);
  if (single) return out;
  if (t.kind == 6) {
    uint16_t bits = 0;
    out[12] = 0xFF;
    for (size_t s = 0; s < t.children.size(); ++s) {
      const QzRecord &sub = t.children[s];
      // Sub-unit statuses occupy bytes 14 to 23. An eleventh would land in the first sub-unit
      // block at byte 24, hence the limit.
      if (s < 10) out[14 + s] = sub.status;
      // Each 36-byte block repeats the layout of a small unit: a 12-byte head with bitmap at 3 and
      // capacity at 8, then two member entries of 12 bytes.
      uint8_t *block = out.data() + 24 + 36 * s;
      block[0] = 2;
      block[1] = 2;
      uint16_t own = bitmapOf(sub);
      putLe(block + 3, own, 2);
      putLe(block + 8, static_cast<uint32_t>(std::min<uint64_t>(sub.capacity, 0xFFFFFFFFu)), 4);
      // A block has room for two members; a third would overwrite the next block or run past the
      // buffer.
      for (size_t m = 0; m < sub.children.size() && m < 2; ++m) {
        putArvoMember(block + 12 + 12 * m, sub.children[m], m, c);
        // The unit-wide bitmap gives each sub-unit two adjacent bits, so member 0 of sub-unit 1
        // sets bit 2, value 0x0004. Its own block marks the same member as bit 0. Sixteen bits
        // cover eight sub-units.
        if (degraded(sub.children[m].status)) bits = static_cast<uint16_t>(bits | 1u << (2 * s + m));
      }
    }
    putLe(out.data() + 3, bits, 2);
    return out;
  }
  for (size_t m = 0; m < t.children.size(); ++m) putArvoMember(out.data() + 12 + 12 * m, t.children[m], m, c);
  putLe(out.data() + 3, bitmapOf(t), 2);
  return out;
}

namespace {

// The checks both directions share: the table, the row, the generation,
// the size and the object the table names.
[[nodiscard]] uint16_t locate(const QzController &c, const QzParamRequest &rq, uint8_t direction, const QzParamRow **row,
                              uint16_t *number) {
  // The order of the checks decides which error a request gets when several things are wrong, for
  // example an unknown table before a bad size. On 0, *row and *number are set and the named
  // object exists, which mapOf and the derived functions rely on.
  const bool arvo = isArvo(c.family);
  const QzTable *t = tableOf(c.family, rq.table, number);
  if (!t) return arvo ? kQzArvoErrNoTable : kQzErrNoTable;
  *row = qzParamRow(c.family, t->base, rq.param);
  if (!*row) return arvo ? kQzArvoErrNoParam : kQzErrNoParam;
  // A negative generation switches the mask test below off, and the older family skips it
  // altogether, which is why its rows can carry a mask of 0.
  int gen = qzGeneration(c);
  // Generation 7 firmware above compatibility level 35 carries the phy
  // tables of generations 8 and 10.
  const bool phyTables = gen == 7 && (t->base == 0x1 || t->object == QzObject::kPhy) &&
                         qzStoredNumber(c.params, 0x402, 11) > 35;
  // Bit number gen of the mask must be set. With 0x5C0 (bits 6, 7, 8 and 10) generation 4 is
  // refused, while 0x5D0 adds bit 4 and lets it through. A refusal looks the same as an unknown
  // parameter.
  if (!arvo && gen >= 0 && !((*row)->generations >> gen & 1) && !phyTables) return kQzErrNoParam;
  // Only a Besk write to a read-only parameter gets its own code. Reading a write-only one, such
  // as 0x407/5, is answered as if it didn't exist.
  if (!((*row)->access & direction))
    return arvo ? kQzArvoErrNoParam : direction == kQzWrite ? kQzErrNotChangeable : kQzErrNoParam;
  // Parameters whose size varies are read at any size, also none.
  if ((*row)->size && rq.size != (*row)->size) return arvo ? kQzArvoErrSize : kQzErrSize;
  // Without a battery unit the whole table is reported as absent. No code of the older family is
  // needed, since kArvoTables has no 0x8006.
  if (t->base == 0x8006 && !c.bbu) return kQzErrNoTable;
  switch (t->object) {
    case QzObject::kPhy:
      if (*number >= c.phys.size()) return kQzErrNoTable;
      break;
    case QzObject::kStats:
    case QzObject::kPort:
      // Statistics are addressed by port number just as ports are. This asks only that
      // qzDriveOnPort finds a drive record, not that the drive is marked present.
      if (!qzDriveOnPort(c, static_cast<uint8_t>(*number))) return arvo ? 0x41C4 : kQzErrPort;
      break;
    case QzObject::kUnit:
      if (!qzUnit(c, static_cast<uint8_t>(*number))) return arvo ? kQzArvoErrUnit : kQzErrNoUnit;
      break;
    // Controller tables name no object, and the slot number is already bounded by the span in
    // tableOf.
    default:
      break;
  }
  return 0;
}

// Where a stored value lives.
const QzParamMap *mapOf(const QzController &c, const QzParamRow &row, uint16_t number) {
  // Call only after locate returned 0: the phy index and the drive and unit pointers are used
  // unchecked. The map belongs to the controller. Statistics and port parameters of a drive share
  // one map and are kept apart by their table ids 0x100 and 0x200.
  switch (row.object) {
    case QzObject::kPhy: return &c.phys[number];
    case QzObject::kStats:
    case QzObject::kPort: return &qzDriveOnPort(c, static_cast<uint8_t>(number))->params;
    case QzObject::kUnit: return &qzUnit(c, static_cast<uint8_t>(number))->params;
    default: return &c.params;
  }
}

// Controller tables keep their own id; schedule slots their slot's.
uint16_t keyTable(const QzParamRow &row, uint16_t number) {
  // Drives, units and phys have a map each, so the base id is enough as key. Slots all live in the
  // controller's map, so the number has to be in the key: slot 2 is stored under 0x8412, and
  // without it the slots would overwrite one another.
  return row.object == QzObject::kSlot ? static_cast<uint16_t>(row.table + number) : row.table;
}

}  // namespace

// On an error *value is left untouched; on success it has exactly rq.size bytes.
[[nodiscard]] uint16_t qzGetParam(const QzController &c, const QzParamRequest &rq, Bytes *value) {
  const QzParamRow *row = nullptr;
  uint16_t number = 0;
  if (uint16_t err = locate(c, rq, kQzRead, &row, &number)) return err;
  Bytes v;
  bool derived = false;
  // Phy and slot parameters have no derived values and go straight to the stored map.
  switch (row->object) {
    case QzObject::kPort:
    case QzObject::kStats:
      derived = driveDerived(c, *qzDriveOnPort(c, static_cast<uint8_t>(number)), row->table, row->param, &v);
      break;
    case QzObject::kUnit:
      derived = unitDerived(c, *qzUnit(c, static_cast<uint8_t>(number)), row->param, &v);
      break;
    case QzObject::kCtrl:
      derived = ctrlDerived(c, row->table, row->param, rq.unitByte, &v);
      break;
    default:
      break;
  }
  if (!derived) {
    // Null means that nothing was stored. Apart from slots, v then stays empty and is returned as
    // zeros of the requested size.
    const Bytes *stored = qzStored(*mapOf(c, *row, number), keyTable(*row, number), row->param);
    if (stored) v = *stored;
    // A schedule slot nothing was written to holds no task: its start is
    // the empty mark, as a removed window leaves it.
    else if (row->object == QzObject::kSlot) v = {0xFF, 0xFF};
  }
  // Matters most for parameters of varying size, where any length passes locate: a 140-byte
  // descriptor read with size 20 returns just the top record, and read with size 512 is followed
  // by zeros.
  v.resize(rq.size, 0);
  *value = std::move(v);
  return 0;
}

// A write reaches only the stored map. A parameter that a derived function computes won't show the
// written value unless that function consults the map, as unit parameter 28 does, so adding
// kQzWrite to a row isn't enough by itself.
[[nodiscard]] uint16_t qzSetParam(QzController &c, const QzParamRequest &rq, const Bytes &value) {
  const QzParamRow *row = nullptr;
  uint16_t number = 0;
  if (uint16_t err = locate(c, rq, kQzWrite, &row, &number)) return err;
  // The cast is valid because c itself is non-const here; mapOf takes and returns const so that
  // reads can share it.
  QzParamMap &m = const_cast<QzParamMap &>(*mapOf(c, *row, number));
  Bytes v = value;
  // locate checked rq.size, not the length of value. Shorter data is extended with zeros at the
  // end, which leaves a little-endian number unchanged, and longer data is cut.
  v.resize(rq.size, 0);
  qzStore(m, keyTable(*row, number), row->param, std::move(v));
  return 0;
}

}  // namespace hwsim
