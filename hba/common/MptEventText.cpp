#include "hba/common/MptEventText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace hba {

const AB_EVT_DESCRIPTION gDiagEvtDescription[1] = {
    {0xFFFF, 0x0020, 2, 0x00, 0, "Diagnostic trigger fired"},
};

const AB_EVT_DESCRIPTION *EventDescription(const EventTextStyle &style, uint32_t code) {
  if (code == kMptDiagEventCode) return &gDiagEvtDescription[0];
  if (code >= style.rows || code >= kMptEventRows) return nullptr;
  return &gEventDescriptionRows[code];
}

bool IsEventMaskValid(uint32_t word) {
  int8_t cls = EventMaskClass(word);
  if (cls < -2 || cls > 4) return false;
  uint16_t locale = EventMaskLocale(word);
  return locale == 0xFFFF || locale <= 0x00FF;
}

bool EventPassesMask(const AB_EVT_DESCRIPTION &row, uint32_t word) {
  return row.eventclass >= EventMaskClass(word) && (row.locale & EventMaskLocale(word)) != 0;
}

bool FillEventHeader(const EventTextStyle &style, VZ_EVT_DETAIL *evt, uint32_t code) {
  const AB_EVT_DESCRIPTION *row = EventDescription(style, code);
  if (!row) return false;
  evt->code = code;
  evt->locale = row->locale;
  evt->eventClass = row->eventclass;
  evt->argType = static_cast<uint8_t>(row->argtype);
  return true;
}

void PdAddressText(char *out, size_t size, uint32_t pd) {
  std::snprintf(out, size, "PD %02x(e%d/s%d)", pd & 0xFFFF, (pd >> 16) & 0xFF, (pd >> 24) & 0xFF);
}

void LdAddressText(char *out, size_t size, uint32_t ld) { std::snprintf(out, size, "LD %02x", ld & 0xFFFF); }

void ProgressText(char *out, size_t size, uint32_t progress) {
  uint32_t p = ((progress & 0xFFFF) * 10000) / 65535;
  std::snprintf(out, size, "%d.%02d%%(%ds)", static_cast<int>(p / 100), static_cast<int>(p % 100),
                static_cast<int>(progress >> 16));
}

const char *PdStateName(uint32_t state, bool few) {
  if (few && (state & 0xFFFF) > 1) return "UNKNOWN(%x)";
  switch (state & 0xFFFF) {
    case 0x00: return "UNCONFIGURED_GOOD(%x)";
    case 0x01: return "UNCONFIGURED_BAD(%x)";
    case 0x02: return "HOT SPARE(%x)";
    case 0x10: return "OFFLINE(%x)";
    case 0x11: return "FAILED(%x)";
    case 0x14: return "REBUILD(%x)";
    case 0x18: return "ONLINE(%x)";
    default: return "UNKNOWN(%x)";
  }
}

const char *LdStateName(uint32_t state) {
  switch (state & 0xFFFF) {
    case 0: return "OFFLINE(%x)";
    case 1: return "PARTIALLY DEGRADED(%x)";
    case 2: return "DEGRADED(%x)";
    case 3: return "OPTIMAL(%x)";
    default: return "UNKNOWN(%x)";
  }
}

namespace {

// One text argument of an event text: a string or a number.
struct TextArg {
  bool isText;
  std::string text;
  uint64_t number;
};
TextArg Str(std::string s) { return TextArg{true, std::move(s), 0}; }
TextArg Num(uint64_t n) { return TextArg{false, {}, n}; }

std::string Pd(uint32_t v) {
  char b[32];
  PdAddressText(b, sizeof b, v);
  return b;
}
std::string Ld(uint32_t v) {
  char b[32];
  LdAddressText(b, sizeof b, v);
  return b;
}
std::string Prog(uint32_t v) {
  char b[32];
  ProgressText(b, sizeof b, v);
  return b;
}
std::string State(const char *name, uint32_t v) {
  // names hold one %x
  char b[48];
  std::snprintf(b, sizeof b, name, v);
  return b;
}
std::string Bytes(const uint8_t *p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, " %02x", p[i]);
    s += b;
  }
  return s;
}
std::string PropText(const uint8_t *r) {
  char b[64];
  std::snprintf(b, sizeof b, "[ID=%02x,cp=%02x,ap=%x,dc=%x,dbgi=%x]", r[0], r[23], r[21], r[22], r[24]);
  return b;
}

// Writes `format` with `args`: every conversion takes the next argument,
// %s a text, the numeric conversions a number (u64 with the l length).
// False, with nothing written, when a conversion is not one of those, takes
// the wrong kind of argument or finds none.
bool Render(char *out, const char *format, const std::vector<TextArg> &args) {
  std::string result;
  size_t next = 0;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') {
      result += *p;
      continue;
    }
    if (p[1] == '%') {
      result += '%';
      ++p;
      continue;
    }
    const char *q = p + 1;
    while (*q && std::strchr("-+ #0", *q)) ++q;
    while (*q >= '0' && *q <= '9') ++q;
    int longs = 0;
    while (*q == 'l' && longs < 2) {
      ++longs;
      ++q;
    }
    char conv = *q;
    if (!conv || !std::strchr("sdiuxX", conv) || (conv == 's' && longs) || next >= args.size()) return false;
    const TextArg &a = args[next++];
    if (a.isText != (conv == 's')) return false;
    std::string directive(p, static_cast<size_t>(q - p));
    char piece[256];
    if (conv == 's') {
      directive += 's';
      std::snprintf(piece, sizeof piece, directive.c_str(), a.text.c_str());
    } else {
      directive.erase(std::remove(directive.begin(), directive.end(), 'l'), directive.end());
      directive += "ll";
      directive += conv;
      if (conv == 'd' || conv == 'i') {
        long long v = longs ? static_cast<long long>(a.number)
                            : static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(a.number)));
        std::snprintf(piece, sizeof piece, directive.c_str(), v);
      } else {
        unsigned long long v = longs ? a.number : static_cast<uint32_t>(a.number);
        std::snprintf(piece, sizeof piece, directive.c_str(), v);
      }
    }
    result += piece;
    p = q;
  }
  std::snprintf(out, kMptDescOutSize, "%s", result.c_str());
  return true;
}

[[nodiscard]] int ExpectedCount(uint8_t type) {
  switch (type) {
    case 1: return 2;
    case 2: return 1;
    case 6: return 4;
    case 7: return 2;
    case 8: return 3;
    case 10: return 1;
    case 12: return 2;
    case 13: return 3;
    case 14: return 2;
    case 15: return 3;
    case 21: return 3;
    case 22: return 1;
    case 23: return 2;
    case 26: return 3;
    case 34: return 3;
    default: return -1;
  }
}

constexpr size_t kCdbSenseSize = 88;
constexpr size_t kPropSize = 32;

}  // namespace

void GenerateDescStr(const EventTextStyle &style, char *out, uint8_t argType, const char *format, uint8_t argCount,
                     const EvtDescArg *args) {
  const MptLib &lib = style.lib();
  if (!style.itLines) MptLog(lib, kMptLogStep, "GenerateDescStr : Entry argType = %d\n", argType);
  const bool formatted = argType < 64 && (style.formattedTypes >> argType) & 1;
  int expected = (format && formatted) ? ExpectedCount(argType) : -1;
  if (expected >= 0 && argCount == expected && args) {
    auto u32 = [&](int i) { return static_cast<uint32_t>(args[i].value); };
    std::vector<TextArg> t;
    bool ok = true;
    switch (argType) {
      case VZ_EVT_ARGS_CDB_SENSE: {
        const uint8_t *r = args[1].record;
        if (!r || args[1].recordSize < kCdbSenseSize) {
          ok = false;
          break;
        }
        size_t cdb = r[4] > 16 ? 16 : r[4];
        size_t sense = r[5] > 64 ? 64 : r[5];
        t = {Str(Pd(u32(0))), Str(Bytes(r + 8, cdb)), Str(Bytes(r + 24, sense))};
        break;
      }
      case VZ_EVT_ARGS_LD: t = {Str(Ld(u32(0)))}; break;
      case VZ_EVT_ARGS_LD_LBA_PD_LBA:
        t = {Str(Ld(u32(0))), Num(args[2].value), Str(Pd(u32(1))), Num(args[3].value)};
        break;
      case VZ_EVT_ARGS_LD_PROG: t = {Str(Ld(u32(0))), Str(Prog(u32(1)))}; break;
      case VZ_EVT_ARGS_LD_STATE:
        t = {Str(Ld(u32(0))), Str(State(LdStateName(u32(1)), u32(1))), Str(State(LdStateName(u32(2)), u32(2)))};
        break;
      case VZ_EVT_ARGS_PD: t = {Str(Pd(u32(0)))}; break;
      case VZ_EVT_ARGS_PD_LBA: t = {Str(Pd(u32(0))), Num(args[1].value)}; break;
      case VZ_EVT_ARGS_PD_LBA_LD: t = {Str(Pd(u32(1))), Num(args[2].value), Str(Ld(u32(0)))}; break;
      case VZ_EVT_ARGS_PD_PROG: t = {Str(Pd(u32(0))), Str(Prog(u32(1)))}; break;
      case VZ_EVT_ARGS_PD_STATE:
        t = {Str(Pd(u32(0))), Str(State(PdStateName(u32(1), style.fewDriveStates), u32(1))),
             Str(State(PdStateName(u32(2), style.fewDriveStates), u32(2)))};
        break;
      case VZ_EVT_ARGS_LD_PROP: {
        const uint8_t *first = args[1].record, *second = args[2].record;
        if (!first || !second || args[1].recordSize < kPropSize || args[2].recordSize < kPropSize) {
          ok = false;
          break;
        }
        t = {Str(Ld(u32(0))), Str(PropText(second)), Str(PropText(first))};
        break;
      }
      case VZ_EVT_ARGS_PD_SPARE: t = {Str(Pd(u32(0))), Str("global")}; break;
      case VZ_EVT_ARGS_PD_INDEX: {
        char b[16];
        std::snprintf(b, sizeof b, "%x", u32(0));
        t = {Str(b), Num(u32(1))};
        break;
      }
      case VZ_EVT_ARGS_PD_LBA_LBA: t = {Str(Pd(u32(0))), Num(args[1].value), Num(args[2].value)}; break;
      case VZ_EVT_ARGS_PD_PATHINFO: {
        char sas[24], path[96];
        std::snprintf(sas, sizeof sas, "%llx", static_cast<unsigned long long>(args[2].value));
        std::string pd = Pd(u32(0));
        std::snprintf(path, sizeof path, "Path: %d (PD: %s SasAddr: %s)", static_cast<int>(u32(1)), pd.c_str(), sas);
        t = {Str(path)};
        if (!Render(out, format, t)) ok = false;
        if (style.itLines)
          MptLog(lib, kMptLogFail, "%s: VZ_EVT_ARGS_PD_PATHINFO: str %s, strPd %s, evtDesc %s strPath %s strSasAddr %s",
                 "GenerateDescStr", out, pd.c_str(), format, path, sas);
        else
          MptLog(lib, kMptLogStep, "VZ_EVT_ARGS_PD: str %s, strPd %s, evtDesc %s strPath %s strSasAddr %s\n", out,
                 pd.c_str(), format, path, sas);
        t.clear();
        break;
      }
      default: ok = false; break;
    }
    if (ok && !t.empty() && !Render(out, format, t))
      MptLog(lib, kMptLogFail, "GenerateDescStr : format does not take argType %d\n", argType);
  }
  if (style.itLines)
    MptLog(lib, kMptLogEvents, "%s : Exit str:[%s]", "GenerateDescStr", out);
  else
    MptLog(lib, kMptLogStep, "GenerateDescStr : Exit str = %s\n", out);
}

}  // namespace hba
