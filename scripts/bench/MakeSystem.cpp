// Writes a simulated system with N drives for the start-up benchmark: the
// bundled default system's first controller (read from standard input)
// with its configuration, and more drives in enclosures of 24 slots until
// it holds N drives.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;

int main(int argc, char **argv) {
  const int total = argc > 1 ? std::atoi(argv[1]) : 24;
  json system = json::parse(std::cin);
  json &controller = system["controllers"][0];
  system["controllers"] = json::array({controller});
  json &c = system["controllers"][0];
  json drives = c["drives"];
  const json model = drives[0];
  int id = 0;
  for (const json &d : drives) id = std::max(id, d["deviceId"].get<int>() + 1);
  const int slots = 24;
  int enclosure = 300, slot = slots;
  while (static_cast<int>(drives.size()) < total) {
    if (slot == slots) {
      json e = c["enclosures"][0];
      e["deviceId"] = ++enclosure;
      e["slots"] = slots;
      e["position"] = enclosure - 299;
      char sas[24];
      std::snprintf(sas, sizeof sas, "0x500605b00d0c%04x", enclosure);
      e["sasAddress"] = sas;
      c["enclosures"].push_back(e);
      slot = 0;
    }
    json d = model;
    d["deviceId"] = id;
    d["enclosure"] = enclosure;
    d["slot"] = slot++;
    d["state"] = "UGood";
    char text[32];
    std::snprintf(text, sizeof text, "BNC%05d", id);
    d["serial"] = text;
    std::snprintf(text, sizeof text, "0x5000c500%08x", 0x10000 + id);
    d["sasAddress"] = text;
    drives.push_back(d);
    ++id;
  }
  c["drives"] = drives;
  std::cout << system.dump(1) << "\n";
  return 0;
}
