// The property tables of the adapter's full report: supported operations,
// hardware configuration, policies, boot, defaults and capabilities, each
// from the controller information and, where needed, the controller
// properties. Each builder adds its members in order and answers 0, or the
// status of the first failed read (nothing added then).
#pragma once

#include <cstdint>
#include <string>

namespace json {
class Object;
}

namespace itcmd {

[[nodiscard]] int fillItAdapterOpsSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
[[nodiscard]] int fillItHwCfgSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
[[nodiscard]] int fillItPoliciesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
[[nodiscard]] int fillItBootSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
[[nodiscard]] int fillItDefaultsSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
[[nodiscard]] int fillItCapabilitiesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out);
void addItPolicyRow(const std::string& label, const std::string& current, const std::string& defaultText,
                    json::Object& row);
// The row of one entry of the enclosure list (its 144 bytes): the values
// resting on a page the list could not read are "Unread".
json::Object enclosureListRow(const std::uint8_t* entry);
// "512Bytes" for code 0, else the KB text of 2^(code-1) KB.
std::string stripSizeText(std::uint8_t code);

}  // namespace itcmd
