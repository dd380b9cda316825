// The dispatch of the core operations: the generation code of the
// address's controller decides whether the Besk back end, the older
// family's back end, a "Feature not supported" refusal or a silent -1
// answers. Each core operation names its rule by masks of generation bits
// (bit g for generation g).
#ifndef OMBRIX_MGMT_CORE_CML_DISPATCH_H
#define OMBRIX_MGMT_CORE_CML_DISPATCH_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

enum class CmlRoute { kBesk, kArvo, kRefused, kSilent };

struct CmlRule {
  uint32_t besk;         // generations served by the Besk back end
  bool arvo;             // generation 3 served by the older back end
  uint32_t refused;      // generations refused with API error 2
  bool refuseOthers;     // every other code (also -1) refused with API error 2
};

inline constexpr uint32_t kCmlGenBit(int g) { return 1u << g; }

// The rules the unit and drive Parts share.
inline constexpr CmlRule kCmlRuleR1 = {0x5D0, true, 0, false};    // Besk 4,6,7,8,10; older family 3
inline constexpr CmlRule kCmlRuleR2 = {0x5D0, false, 0x8, false}; // Besk 4,6,7,8,10; 3 refused
inline constexpr CmlRule kCmlRuleR3 = {0x5C0, false, 0x18, false};// Besk 6,7,8,10; 3,4 refused
inline constexpr CmlRule kCmlRuleR7 = {0, true, 0, true};          // older family only; all else refused
inline constexpr CmlRule kCmlRuleR11 = {0x5D0, true, 0, false};   // composite over both families

// The route of `address`'s controller under the rule; a refusal has
// recorded API error 2. `generation` (optional) receives the code.
CmlRoute CmlCoreRoute(CmlAddress address, const CmlRule &rule, int32_t *generation = nullptr);

// The Besk-only form of the rule: the generation when bit g of `besk` is
// set, else -1 (API error 2 recorded for the generations in `refused`).
[[nodiscard]] int32_t CmlCoreGeneration(CmlAddress address, uint32_t besk, uint32_t refused);

// The route of a compatibility-gated operation: generations in `besk` are
// served, those in `gated` first read the compatibility level (context 1):
// a level above `above` is served, a lower one refused with API error 2.
// Returns 0 with the route, or -1 when the level could not be read (its
// error recorded).
[[nodiscard]] int CmlCoreGatedRoute(CmlAddress address, uint32_t besk, uint32_t gated, uint32_t refused, uint32_t above,
                      CmlRoute *route);

#endif
