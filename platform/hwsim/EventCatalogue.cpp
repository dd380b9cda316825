#include "platform/hwsim/EventCatalogue.h"

#include <cstdio>
#include <cstdlib>

namespace hwsim {

const QdxEventDescription *eventDesc(uint32_t code) {
  return code < kQdxFirmwareEventCodes ? &kQdxEventCatalogue[code] : nullptr;
}

std::string formatEventText(const char *format, const std::vector<std::string> &args) {
  std::string out;
  size_t next = 0;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    if (p[1] == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    // %[0][width][l]conversion
    std::string conversion = "%";
    ++p;
    while (*p == '0' || *p == '-' || (*p >= '1' && *p <= '9') || *p == '.') conversion.push_back(*p++);
    while (*p == 'l') ++p;
    char conv = *p;
    if (!conv) break;
    std::string arg = next < args.size() ? args[next] : std::string();
    ++next;
    char buf[64];
    if (conv == 's') {
      out += arg;
    } else if (conv == 'd' || conv == 'u' || conv == 'x' || conv == 'X') {
      unsigned long long v = std::strtoull(arg.c_str(), nullptr, 0);
      conversion += "ll";
      conversion.push_back(conv == 'u' ? 'u' : conv);
      if (conv == 'd')
        std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<long long>(v));
      else
        std::snprintf(buf, sizeof buf, conversion.c_str(), v);
      out += buf;
    } else {
      out.push_back('%');
      out.push_back(conv);
    }
  }
  if (out.size() > 127) out.resize(127);
  return out;
}

}  // namespace hwsim
