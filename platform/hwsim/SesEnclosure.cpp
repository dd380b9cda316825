/*
 * Builds the diagnostic pages of a simulated SES enclosure from its model and applies the pages a
 * host writes back. One ordered list of element types drives the configuration, status, control
 * and threshold pages, so an element's offset in a control page matches its offset in the status
 * page. Changes arrive either as a host page through sesWritePage or as a named element change
 * through sesChangeElement; both raise e.generation, which the configuration, status, threshold
 * and additional status pages carry in bytes 4 to 7. The builders narrow counts and lengths to
 * their fields without checking, which loses nothing only while sesPagesFault returns an empty
 * string.
 */
#include "platform/hwsim/SesEnclosure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SasTopology.h"

namespace hwsim {
namespace {

// Element status codes.
constexpr uint8_t kOk = 1, kCritical = 2, kNonCritical = 3, kNotInstalled = 5;

struct TypeInfo {
  uint8_t type;
  const char *text;
};
// The order here is the order of types on the pages; moving an entry shifts the offsets of the
// elements behind it in reads and writes alike.
constexpr TypeInfo kTypes[] = {{kSesDeviceSlot, "Drive Slot"},     {kSesPowerSupply, "Power Supply"},
                               {kSesCooling, "Cooling"},          {kSesTemperature, "Temperature"},
                               {kSesAlarm, "Audible Alarm"},      {kSesEsce, "Enclosure Services"}};
bool standardType(uint8_t type) {
  for (const TypeInfo &t : kTypes)
    if (t.type == type) return true;
  return false;
}

// The element types of the enclosure in page order: the standard ones,
// then the further types the enclosure lists.
struct PageType {
  uint8_t type;   // the model's type
  uint8_t code;   // the type code the pages carry (slots may be array device slots)
  std::string text;
};
// A standard type is listed even when the enclosure has no such element, so it still takes a type
// header and an overall element. Extras that repeat a standard type or the enclosure type are left
// out.
std::vector<PageType> pageTypes(const SimEnclosure &e) {
  std::vector<PageType> out;
  for (const TypeInfo &t : kTypes) {
    // Only the reported code changes for array slots; type stays kSesDeviceSlot, because countOf
    // and the control switch match on it.
    const bool array = t.type == kSesDeviceSlot && e.arraySlots;
    out.push_back({t.type, array ? uint8_t{0x17} : t.type, array ? "Array Device Slot" : t.text});
  }
  // The enclosure element only when the enclosure has one.
  if (!e.enclosureElems.empty()) out.push_back({kSesEnclosure, kSesEnclosure, "Enclosure"});
  for (const SimSesExtra &x : e.extras)
    if (!standardType(x.type) && x.type != kSesEnclosure)
      out.push_back({x.type, x.type, "Element " + std::to_string(x.type)});
  return out;
}

// The first extra of a type wins, and a standard type gives null even if the extras list it.
const SimSesExtra *extraOf(const SimEnclosure &e, uint8_t type) {
  if (standardType(type)) return nullptr;
  for (const SimSesExtra &x : e.extras)
    if (x.type == type) return &x;
  return nullptr;
}

size_t countOf(const SimEnclosure &e, uint8_t type) {
  switch (type) {
    case kSesDeviceSlot: return e.slots;
    case kSesPowerSupply: return e.psus.size();
    case kSesCooling: return e.fanElems.size();
    case kSesTemperature: return e.temps.size();
    case kSesAlarm: return e.alarmElems.size();
    case kSesEsce: return e.simElems.size();
    case kSesEnclosure: return e.enclosureElems.size();
    default: {
      const SimSesExtra *x = extraOf(e, type);
      return x ? x->elements.size() : 0;
    }
  }
}

// Null for device slots as well as unknown types: a slot has no stored element, its status is
// derived from the drive and slotControl.
std::vector<SesElement> *elementsOf(SimEnclosure &e, uint8_t type) {
  switch (type) {
    case kSesPowerSupply: return &e.psus;
    case kSesCooling: return &e.fanElems;
    case kSesTemperature: return &e.temps;
    case kSesAlarm: return &e.alarmElems;
    case kSesEsce: return &e.simElems;
    case kSesEnclosure: return &e.enclosureElems;
    default: {
      const SimSesExtra *x = extraOf(e, type);
      // The cast only removes the const that extraOf adds; e itself is mutable here.
      return x ? const_cast<std::vector<SesElement> *>(&x->elements) : nullptr;
    }
  }
}

void putBe16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void putBe64(uint8_t *p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
uint16_t be16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Fixed-width text field: padded with blanks, cut at size and without a terminator, so "12" in a
// field of 4 becomes "12" and two blanks.
void putText(uint8_t *dst, size_t size, const std::string &s) {
  std::memset(dst, ' ', size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}

// A drive belongs to a slot when both its enclosure device id and its slot number match; an empty
// slot gives null.
const SimDrive *driveInSlot(const SimController &c, const SimEnclosure &e, size_t slot) {
  for (const SimDrive &d : c.drives)
    if (d.enclosureDeviceId == e.deviceId && d.slot == slot) return &d;
  return nullptr;
}
SimDrive *driveInSlot(SimController &c, const SimEnclosure &e, size_t slot) {
  return const_cast<SimDrive *>(driveInSlot(static_cast<const SimController &>(c), e, slot));
}

void slotStatus(const SimController &c, const SimEnclosure &e, size_t slot, uint8_t out[4]) {
  const SimDrive *d = driveInSlot(c, e, slot);
  // A slot beyond the stored controls reads as having no request.
  uint8_t ctl = slot < e.slotControl.size() ? e.slotControl[slot] : 0;
  out[0] = d ? kOk : kNotInstalled;
  bool failed = d && (d->state == kQdxPdFailed || d->state == kQdxPdUnconfiguredBad);
  // A failed or unconfigured bad drive is still present, so this overrides the OK code set above.
  if (failed) out[0] = kCritical;
  out[1] = static_cast<uint8_t>(slot);
  // With a drive in the slot its own locate flag decides; the stored request bit counts only for
  // an empty slot.
  out[2] = static_cast<uint8_t>(((d ? d->locate : (ctl & 0x02)) ? 0x02 : 0x00));
  // Bit 0x40 is a fault found in the drive state, 0x20 the fault the host requested, 0x10 a
  // nonzero power state. A failed drive with a requested fault and power state 0 gives 0x60.
  out[3] = static_cast<uint8_t>((failed ? 0x40 : 0) | (ctl & 0x20) | (d && d->powerState ? 0x10 : 0));
}

// A temperature sensor's status follows its reading and thresholds.
void temperatureStatus(const SesElement &t, uint8_t out[4]) {
  std::memcpy(out, t.status, 4);
  uint8_t code = t.status[0] & 0x0F;
  // Any other code, such as not installed, is reported as stored, without judging the reading.
  if (code != kOk && code != kCritical && code != kNonCritical) return;
  // The reading and the thresholds are both raw bytes, 20 above the temperature in degrees, so
  // they compare directly.
  uint8_t v = t.status[2];
  uint8_t flags = 0;
  code = kOk;
  // Thresholds run from high critical and high warning to low warning and low critical, and a zero
  // switches its test off. With 80, 70, 30, 20 a reading of 75 (55 degrees) sets flag 0x04 and the
  // non-critical code.
  if (t.threshold[0] && v >= t.threshold[0]) flags |= 0x08, code = kCritical;
  else if (t.threshold[1] && v >= t.threshold[1]) flags |= 0x04, code = kNonCritical;
  // The low tests run after the high ones, and the low warning must not weaken a code that is
  // already critical.
  if (t.threshold[3] && v <= t.threshold[3]) flags |= 0x02, code = kCritical;
  else if (t.threshold[2] && v <= t.threshold[2]) flags |= 0x01, code = code == kOk ? kNonCritical : code;
  out[0] = static_cast<uint8_t>((out[0] & 0xF0) | code);
  out[3] = static_cast<uint8_t>((out[3] & 0xF0) | flags);
}

// The index must be below countOf for the type; it is not checked here. The const_cast serves only
// to share elementsOf, nothing is written.
void elementStatus(const SimController &c, const SimEnclosure &e, uint8_t type, size_t i, uint8_t out[4]) {
  if (type == kSesDeviceSlot) return slotStatus(c, e, i, out);
  const std::vector<SesElement> *v = elementsOf(const_cast<SimEnclosure &>(e), type);
  if (type == kSesTemperature) return temperatureStatus((*v)[i], out);
  std::memcpy(out, (*v)[i].status, 4);
}

// The status page and the threshold-in page share their frame: 8 bytes of
// header, then per type an overall element and the individual ones.
Bytes elementPage(const SimController &c, const SimEnclosure &e, uint8_t code, bool thresholds) {
  Bytes p(8, 0);
  p[0] = code;
  uint8_t summary = 0;
  for (const PageType &t : pageTypes(e)) {
    size_t n = countOf(e, t.type);
    uint8_t overall[4] = {0, 0, 0, 0};
    p.insert(p.end(), overall, overall + 4);
    for (size_t i = 0; i < n; ++i) {
      uint8_t el[4] = {};
      if (thresholds) {
        // Other types send zeros but keep their 4 bytes per element, which holds the offsets equal
        // to those of the status page.
        if (t.type == kSesTemperature) std::memcpy(el, e.temps[i].threshold, 4);
      } else {
        elementStatus(c, e, t.type, i, el);
        // The code is the low half of byte 0. The summary gathers over all types: a failed drive
        // and a sensor at warning level together give 0x06.
        uint8_t s = el[0] & 0x0F;
        if (s == kCritical) summary |= 0x02;
        if (s == kNonCritical) summary |= 0x04;
        if (s == 4) summary |= 0x01;
      }
      p.insert(p.end(), el, el + 4);
    }
  }
  if (!thresholds) p[1] = summary;
  // The length field leaves out the first 4 bytes. Six types without elements make 8 + 6 * 4 = 32
  // bytes and a length of 28.
  putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
  uint32_t gen = e.generation;
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(gen >> (24 - 8 * i));
  return p;
}

Bytes configurationPage(const SimEnclosure &e) {
  Bytes p(8, 0);
  p[0] = 0x01;
  uint32_t gen = e.generation;
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(gen >> (24 - 8 * i));
  uint8_t desc[40] = {};
  desc[0] = 0x11;  // relative process id 1 of 1
  const std::vector<PageType> types = pageTypes(e);
  desc[2] = static_cast<uint8_t>(types.size());
  // Bytes that follow in the 40-byte descriptor after its first 4.
  desc[3] = 36;
  putBe64(desc + 4, e.sasAddress);
  putText(desc + 12, 8, e.vendor);
  putText(desc + 20, 16, e.product);
  putText(desc + 36, 4, e.revision);
  p.insert(p.end(), desc, desc + sizeof desc);
  // All type headers come first and the texts follow in the same order, hence two loops; a reader
  // splits the texts by the length in byte 3 of each header.
  for (const PageType &t : pageTypes(e)) {
    uint8_t h[4] = {t.code, static_cast<uint8_t>(countOf(e, t.type)), 0, static_cast<uint8_t>(t.text.size())};
    p.insert(p.end(), h, h + 4);
  }
  for (const PageType &t : types) p.insert(p.end(), t.text.begin(), t.text.end());
  putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
  return p;
}

// Additional element status: for every slot its SAS phy (the drive and
// the expander PHY it is attached to).
Bytes additionalStatusPage(const SimController &c, const SimEnclosure &e) {
  Bytes p(8, 0);
  p[0] = 0x0A;
  uint32_t gen = e.generation;
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(gen >> (24 - 8 * i));
  SasTopology t = buildTopology(c);
  uint64_t expander = 0;
  // Looks for the expander of this enclosure that is not marked second. Without one the attached
  // address in the descriptors stays zero.
  for (const TopoExpander &x : t.expanders)
    if (!x.second && x.enclosure >= 0 && c.enclosures[static_cast<size_t>(x.enclosure)].deviceId == e.deviceId)
      expander = x.address;
  for (size_t slot = 0; slot < e.slots; ++slot) {
    uint8_t d[36] = {};
    d[0] = 0x16;  // element index present, SAS
    // Length of the rest of the 36-byte descriptor after its first 2 bytes.
    d[1] = 34;
    d[3] = static_cast<uint8_t>(slot);
    d[4] = 1;     // one phy descriptor
    d[7] = static_cast<uint8_t>(slot);
    uint8_t *phy = d + 8;
    // An empty slot still gets its descriptor, with device type and drive address zero, so there
    // is one entry per slot.
    if (const SimDrive *drv = driveInSlot(c, e, slot)) {
      phy[0] = 0x10;  // end device
      phy[3] = drv->interface == 3 ? 0x05 : 0x08;
      putBe64(phy + 12, drv->sasAddress);
    }
    putBe64(phy + 4, expander);
    phy[20] = 0;
    p.insert(p.end(), d, d + sizeof d);
  }
  putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
  return p;
}

}  // namespace

// Returns an empty string when the pages can be built, otherwise the reason they cannot.
std::string sesPagesFault(const SimEnclosure &e) {
  for (size_t i = 0; i < e.extras.size(); ++i) {
    const uint8_t type = e.extras[i].type;
    bool twice = false;
    // A repeated type has to be refused because extraOf finds only the first: the pages would show
    // its elements twice and never the second list.
    for (size_t k = 0; k < i; ++k) twice = twice || e.extras[k].type == type;
    if (standardType(type) || type == kSesEnclosure || twice) {
      char b[96];
      std::snprintf(b, sizeof b, "element type 0x%02X is listed %s", type, twice ? "twice" : "among the standard ones");
      return b;
    }
  }
  const std::vector<PageType> types = pageTypes(e);
  if (types.size() > 255)
    return std::to_string(types.size()) + " element types, a configuration page lists at most 255";
  // The status and threshold pages: 8 bytes of header, then per type an
  // overall element and the individual ones; the configuration page: 8 bytes
  // of header, the enclosure descriptor and per type a header and its text.
  size_t elements = 8, configuration = 48;
  for (const PageType &t : types) {
    const size_t n = countOf(e, t.type);
    // The type header holds the element count in one byte.
    if (n > 255) {
      char b[96];
      std::snprintf(b, sizeof b, "%zu elements of type 0x%02X, a type lists at most 255", n, t.code);
      return b;
    }
    elements += 4 * (n + 1);
    configuration += 4 + t.text.size();
  }
  const size_t additional = 8 + 36 * size_t{e.slots};
  const size_t longest = std::max({elements, configuration, additional});
  // The 16-bit length counts from byte 4, so 65539 bytes is the limit. A type with 255 elements
  // takes 1024 bytes: 63 of them fit in a status page, 64 do not.
  if (longest - 4 > 0xFFFF)
    return "a page of " + std::to_string(longest) + " bytes, a page holds at most " + std::to_string(0xFFFF + 4);
  return "";
}

// An unsupported page returns false and leaves *out as it was.
[[nodiscard]] bool sesReadPage(const SimController &c, const SimEnclosure &e, uint8_t page, Bytes *out) {
  switch (page) {
    // The list of supported pages, 5 codes long; it has to agree with the cases below.
    case 0x00: *out = {0x00, 0x00, 0x00, 0x05, 0x00, 0x01, 0x02, 0x05, 0x0A}; return true;
    case 0x01: *out = configurationPage(e); return true;
    case 0x02: *out = elementPage(c, e, 0x02, false); return true;
    case 0x05: *out = elementPage(c, e, 0x05, true); return true;
    case 0x0A: *out = additionalStatusPage(c, e); return true;
    default: return false;
  }
}

// Non-critical elements do not count, so a sensor past a warning threshold leaves the enclosure
// healthy while one past a critical threshold does not.
bool sesEnclosureFaulty(const SimController &c, const SimEnclosure &e) {
  if (e.shutdown) return true;
  for (const PageType &t : pageTypes(e)) {
    // A slot turns critical through its drive, which is no fault of the enclosure.
    if (t.type == kSesDeviceSlot) continue;
    for (size_t i = 0; i < countOf(e, t.type); ++i) {
      uint8_t el[4];
      elementStatus(c, e, t.type, i, el);
      uint8_t s = el[0] & 0x0F;
      if (s == kCritical || s == 4) return true;
    }
  }
  return false;
}

// Sets the same identify bit that a control page sets on the enclosure services elements. The
// generation rises even if the bit already had that value.
void setSesEnclosureIdent(SimEnclosure &e, bool on) {
  for (SesElement &s : e.simElems) s.status[1] = static_cast<uint8_t>(on ? s.status[1] | 0x80 : s.status[1] & 0x7F);
  ++e.generation;
}

namespace {

void controlSlot(SimSystemState &sys, SimController &c, SimEnclosure &e, size_t slot, const uint8_t *ctl) {
  bool ident = ctl[2] & 0x02, fault = ctl[3] & 0x20;
  if (SimDrive *d = driveInSlot(c, e, slot)) {
    // An event is posted only on a change, so a host that rewrites the same page does not fill the
    // log.
    if (d->locate != ident) {
      d->locate = ident;
      postEvent(sys, c, ident ? 540 : 541, evPd(c, *d));
    }
  }
  // Both requests are also stored per slot: an empty slot has no drive to hold the locate state,
  // and slotStatus reads the fault request from here.
  uint8_t &v = e.slotControl[slot];
  v = static_cast<uint8_t>((ident ? v | 0x02 : v & ~0x02) & 0xFF);
  v = static_cast<uint8_t>((fault ? v | 0x20 : v & ~0x20) & 0xFF);
}

// Control bit 0x20 asks for the supply to be on, while status bit 0x10 says that it is off.
void controlPowerSupply(SimSystemState &sys, SimController &c, SimEnclosure &e, size_t i, const uint8_t *ctl) {
  SesElement &s = e.psus[i];
  bool on = ctl[3] & 0x20;
  bool wasOff = s.status[3] & 0x10;
  // The status reports the request as well as the supply's state.
  s.status[3] = static_cast<uint8_t>(on ? s.status[3] | 0x20 : s.status[3] & ~0x20);
  // The supply is already in the requested state: its status code stays and no event is posted.
  if (on == !wasOff) return;
  if (on) {
    s.status[3] &= static_cast<uint8_t>(~0x10);
    s.status[0] = static_cast<uint8_t>((s.status[0] & 0xF0) | kOk);
  } else {
    s.status[3] |= 0x10;
    s.status[0] = static_cast<uint8_t>((s.status[0] & 0xF0) | kCritical);
  }
  postEvent(sys, c, on ? 205 : 204, evEnclElement(c, e, static_cast<uint32_t>(i)));
}

void controlCooling(SimEnclosure &e, size_t i, const uint8_t *ctl) {
  SesElement &s = e.fanElems[i];
  uint8_t code = ctl[3] & 0x07;
  bool on = ctl[3] & 0x20;
  // Switching off clears the speed code and the reported speed; other bits of byte 3 and the
  // status code stay.
  if (!on) {
    s.status[3] = static_cast<uint8_t>((s.status[3] & 0xF8) | 0x10);
    s.status[1] &= 0x80;  // the identify bit stays
    s.status[2] = 0;
    return;
  }
  // Code 0 asks for no particular speed: the current code is kept, or 3 is used if the fan has
  // none, as after being switched off.
  if (code == 0) code = s.status[3] & 0x07 ? s.status[3] & 0x07 : 3;
  // Code 7 gives 450, or 4500 rpm: 0x1C2, split into 0x01 in the low bits of byte 1 and 0xC2 in
  // byte 2.
  uint16_t speed = static_cast<uint16_t>(100 + 50 * code);  // units of 10 rpm
  s.status[1] = static_cast<uint8_t>((s.status[1] & 0x80) | (speed >> 8 & 0x07));
  s.status[2] = static_cast<uint8_t>(speed);
  // The mask clears the old speed code and the off bit 0x10.
  s.status[3] = static_cast<uint8_t>((s.status[3] & 0xE8) | code | 0x20);
}

void controlAlarm(SimEnclosure &e, size_t i, const uint8_t *ctl) {
  SesElement &s = e.alarmElems[i];
  // Mute, remind and the tone urgency as requested.
  s.status[3] = static_cast<uint8_t>((s.status[3] & ~0x5F) | (ctl[3] & 0x5F));
}

[[nodiscard]] bool enclosureControl(SimSystemState &sys, SimController &c, SimEnclosure &e, const Bytes &p) {
  size_t at = 8;
  for (const PageType &t : pageTypes(e)) {
    size_t n = countOf(e, t.type);
    // sesWritePage has already checked the length for all types, so a short page is refused before
    // any element has been changed.
    if (at + 4 * (n + 1) > p.size()) return false;
    const uint8_t *overall = &p[at];
    bool all = overall[0] & 0x80;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t *ctl = &p[at + 4 * (i + 1)];
      // An element's own select bit takes precedence; otherwise a selected overall element applies
      // to the whole type. With neither, the element is left alone.
      const uint8_t *use = (ctl[0] & 0x80) ? ctl : all ? overall : nullptr;
      if (!use) continue;
      // Every element but a slot carries its identify request in byte 1.
      if (t.type != kSesDeviceSlot && t.type != kSesEsce) {
        std::vector<SesElement> *v = elementsOf(e, t.type);
        SesElement &el = (*v)[i];
        el.status[1] = static_cast<uint8_t>((el.status[1] & 0x7F) | (use[1] & 0x80));
      }
      switch (t.type) {
        case kSesDeviceSlot: controlSlot(sys, c, e, i, use); break;
        case kSesPowerSupply: controlPowerSupply(sys, c, e, i, use); break;
        case kSesCooling: controlCooling(e, i, use); break;
        case kSesAlarm: controlAlarm(e, i, use); break;
        case kSesEsce:
          e.simElems[i].status[1] = static_cast<uint8_t>((e.simElems[i].status[1] & 0x7F) | (use[1] & 0x80));
          break;
        // Sensors, the enclosure element and the further types take nothing but the identify bit
        // set above.
        default: break;
      }
    }
    at += 4 * (n + 1);
  }
  // The enclosure counts as shut down once every supply is off; one without supplies never does.
  // The event marks the transition only, and one supply back on clears the state.
  bool allOff = !e.psus.empty();
  for (const SesElement &s : e.psus) allOff = allOff && (s.status[3] & 0x10);
  if (allOff && !e.shutdown) {
    e.shutdown = true;
    postEvent(sys, c, 181, evEnclElement(c, e, 0));
  } else if (!allOff) {
    e.shutdown = false;
  }
  return true;
}

// Unlike the control page, no select bit is looked at: four zero bytes mean no change, and
// anything else is a new set of thresholds.
[[nodiscard]] bool thresholdOut(SimEnclosure &e, const Bytes &p) {
  size_t at = 8;
  for (const PageType &t : pageTypes(e)) {
    size_t n = countOf(e, t.type);
    if (at + 4 * (n + 1) > p.size()) return false;
    if (t.type == kSesTemperature) {
      // Strictly falling from high critical to low critical. 80, 70, 30, 0 passes and switches the
      // low critical test off; 80, 80, 30, 20 is refused.
      auto valid = [](const uint8_t *v) { return v[0] > v[1] && v[1] > v[2] && v[2] > v[3]; };
      auto set = [](const uint8_t *v) { return v[0] || v[1] || v[2] || v[3]; };
      const uint8_t *overall = &p[at];
      if (set(overall) && !valid(overall)) return false;
      // All sets are checked before the first is stored, so a refused page leaves every sensor's
      // thresholds as they were.
      for (size_t i = 0; i < n; ++i) {
        const uint8_t *v = &p[at + 4 * (i + 1)];
        if (set(v) && !valid(v)) return false;
      }
      for (size_t i = 0; i < n; ++i) {
        const uint8_t *v = &p[at + 4 * (i + 1)];
        // A sensor's own set goes before the overall one.
        const uint8_t *use = set(v) ? v : set(overall) ? overall : nullptr;
        if (use) std::memcpy(e.temps[i].threshold, use, 4);
      }
    }
    at += 4 * (n + 1);
  }
  return true;
}

}  // namespace

// Returns false for a page that is too short, has another code or carries invalid thresholds. The
// generation a host sends in bytes 4 to 7 is not compared.
[[nodiscard]] bool sesWritePage(SimSystemState &sys, SimController &c, SimEnclosure &e, const Bytes &page) {
  if (page.size() < 8) return false;
  // Bytes beyond the declared length are ignored, and a declared length beyond the data is cut to
  // what was received.
  size_t len = std::min<size_t>(page.size(), 4u + be16(&page[2]));
  Bytes p(page.begin(), page.begin() + static_cast<long>(len));
  size_t need = 8;
  // Every type needs room for its overall element and all its own. With 12 slots and no other
  // elements that is 8 + 4 * 13 + 5 * 4 = 80 bytes.
  for (const PageType &t : pageTypes(e)) need += 4 * (countOf(e, t.type) + 1);
  if (p.size() < need) return false;
  bool ok = false;
  if (p[0] == 0x02) ok = enclosureControl(sys, c, e, p);
  else if (p[0] == 0x05) ok = thresholdOut(e, p);
  // Rises with each accepted page, even one that selects no element.
  if (ok) ++e.generation;
  return ok;
}

namespace {

void setCode(SesElement &s, uint8_t code) { s.status[0] = static_cast<uint8_t>((s.status[0] & 0xF0) | code); }

// Returns an empty string on success; an unknown word returns the usage text before the status is
// touched.
std::string changePowerSupply(SesElement &s, const std::string &what) {
  uint8_t &b = s.status[3];
  if (what == "fail") b |= 0x40;
  else if (what == "recover") b &= static_cast<uint8_t>(~0x40);
  else if (what == "off") b |= 0x10;
  else if (what == "on") b &= static_cast<uint8_t>(~0x10);
  else if (what == "acfail") b |= 0x02;
  else if (what == "acok") b &= static_cast<uint8_t>(~0x02);
  else return "psu: fail, recover, off, on, acfail, acok, remove or insert";
  // Failed (0x40), off (0x10) and no AC (0x02) are independent, and the supply is OK only when all
  // three are clear. After fail, acfail and recover, 0x02 remains and the code stays critical.
  setCode(s, (b & 0x52) ? kCritical : kOk);
  return "";
}

std::string changeFan(SesElement &s, const std::string &what, long value) {
  uint8_t &b = s.status[3];
  if (what == "fail") b |= 0x40;
  else if (what == "recover") b &= static_cast<uint8_t>(~0x40);
  else if (what == "off") b = static_cast<uint8_t>((b & 0xF8) | 0x10);
  else if (what == "on") b = static_cast<uint8_t>((b & 0xE8) | 0x03);
  else if (what == "speed") {
    // Code 0 is refused because it stands for a stopped fan here.
    if (value < 1 || value > 7) return "fan speed: a speed code from 1 to 7";
    b = static_cast<uint8_t>((b & 0xE8) | value);
  } else {
    return "fan: fail, recover, off, on, speed, remove or insert";
  }
  // The actual speed follows the speed code (units of 10 rpm).
  const uint8_t code = b & 0x07;
  const uint16_t speed = code ? static_cast<uint16_t>(100 + 50 * code) : 0;
  s.status[1] = static_cast<uint8_t>((s.status[1] & 0xF8) | (speed >> 8 & 0x07));
  s.status[2] = static_cast<uint8_t>(speed);
  // A failure outranks being off, which alone is only non-critical.
  setCode(s, (b & 0x40) ? kCritical : (b & 0x10) ? kNonCritical : kOk);
  return "";
}

}  // namespace

// Returns an empty string on success, otherwise a message for the caller, with the enclosure
// unchanged.
std::string sesChangeElement(SimEnclosure &e, const std::string &kind, size_t index, const std::string &what,
                             long value) {
  // Ports are handled apart, since they live in the extras and have no count field to keep in
  // step.
  if (kind == "port") {
    // Communication ports (type 11h), listed among the further types.
    for (SimSesExtra &x : e.extras) {
      if (x.type != 0x11) continue;
      if (index >= x.elements.size())
        return "port " + std::to_string(index) + ": the enclosure has " + std::to_string(x.elements.size());
      uint8_t *st = x.elements[index].status;
      if (what == "disable") st[3] |= 0x01;
      else if (what == "enable") st[3] &= static_cast<uint8_t>(~0x01);
      else return "port: disable or enable";
      // A disabled port is critical, which also makes sesEnclosureFaulty report the enclosure.
      setCode(x.elements[index], (st[3] & 0x01) ? kCritical : kOk);
      ++e.generation;
      return "";
    }
    return "the enclosure lists no communication ports";
  }
  // The list and its count are picked by the same kind, so both are set or both are null and one
  // check covers them.
  std::vector<SesElement> *v = kind == "psu" ? &e.psus : kind == "fan" ? &e.fanElems : kind == "temp" ? &e.temps : nullptr;
  uint8_t *count = kind == "psu" ? &e.powerSupplies : kind == "fan" ? &e.fans : kind == "temp" ? &e.tempSensors : nullptr;
  if (!v) return "element kind " + kind + ": psu, fan, temp or port";
  std::string why;
  // Tested before the index, which an insert ignores: the new element goes to the end.
  if (what == "insert") {
    if (v->size() >= 255) return kind + ": the enclosure holds at most 255";
    // Copying the first element gives a new sensor the thresholds of the existing ones; only the
    // status starts afresh.
    SesElement fresh = v->empty() ? SesElement{} : v->front();
    std::memset(fresh.status, 0, 4);
    fresh.status[0] = kOk;
    if (kind == "fan") fresh.status[1] = 0x01, fresh.status[2] = 0x90, fresh.status[3] = 0x03;
    if (kind == "temp") fresh.status[2] = 20 + 25;
    v->push_back(fresh);
  } else if (index >= v->size()) {
    return kind + " " + std::to_string(index) + ": the enclosure has " + std::to_string(v->size());
  } else if (what == "remove") {
    // Elements behind the removed one move down, so their indexes drop by one.
    v->erase(v->begin() + static_cast<long>(index));
  } else if (kind == "psu") {
    why = changePowerSupply((*v)[index], what);
  } else if (kind == "fan") {
    why = changeFan((*v)[index], what, value);
  } else if (what == "set") {
    // The stored byte is the temperature plus 20, so this range fills 0 to 255 exactly; 50 degrees
    // is stored as 70.
    if (value < -20 || value > 235) return "temp set: a temperature from -20 to 235";
    (*v)[index].status[2] = static_cast<uint8_t>(value + 20);
  } else {
    return "temp: set, remove or insert";
  }
  // A refused change must not raise the generation, as the pages are still the same.
  if (!why.empty()) return why;
  *count = static_cast<uint8_t>(v->size());
  ++e.generation;
  return "";
}

}  // namespace hwsim
