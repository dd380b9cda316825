// Record-level stand-ins of the IR and IT libraries for tests of the
// IR/IT back end and of the run's end: each answers InitLib, the
// controller list, the controller and PCI information and ExitLib from a
// table the test fills.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct FakeAdapterLibrary {
  std::vector<std::uint32_t> ids;
  std::map<std::uint32_t, std::uint8_t> maxVirtualDrives;  // byte 1343 of the information
  std::map<std::uint32_t, int> infoStatus;
  std::map<std::uint32_t, int> pciStatus;
  std::map<std::uint32_t, std::uint8_t> bus;
  std::map<std::uint32_t, std::uint32_t> armStatus;  // what kept its events from being enabled
  int armingAskStatus = 0;  // the answer to the arming question itself
  int initStatus = 0;  // InitLib's answer
  int listStatus = 0;
  int exitStatus = 0;
  int exits = 0;
};

FakeAdapterLibrary& fakeIrLibrary();
FakeAdapterLibrary& fakeItLibrary();
// Puts both stand-ins in place of the libraries' entry points; before the
// providers are first created.
void useFakeAdapterLibraries();
