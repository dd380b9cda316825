// The shared delivery thread body on a library of stand-ins: what a
// failed read of the driver's events or of the firmware log gives the
// callback in the IT library's way and in the IR library's.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "hba/common/MptAen.h"
#include "hba/it/ItEvents.h"

namespace {

std::vector<AB_EVENT_DETAIL_S> gCalls;
std::vector<const char *> gReads;
uint32_t gDriverStatus = 0, gLogStatus = 0;

int collect(AB_EVENT_DETAIL_S *ed) {
  gCalls.push_back(*ed);
  return 7;
}

hba::CAenRegistration gTable{nullptr};
hba::AB_LIB_EVENT_QUEUE_S gQueues[AB_MAX_CONTROLLERS];
uint32_t gSeq[AB_MAX_CONTROLLERS];
pthread_mutex_t gMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
std::atomic<uint32_t> gClears[AB_MAX_CONTROLLERS];
uint16_t gMaxEvents = 4;
pthread_t *gPoll = nullptr, *gMonitor = nullptr;
volatile uint32_t gQuit = 0;
volatile uint8_t gExit = 0;
int gFd = -1;
int gWake = -1;

uint32_t position(uint32_t ctrlId) { return ctrlId & 0xFF; }
bool initialised() { return true; }
uint32_t query(uint32_t, uint16_t *, uint32_t *) { return 0; }
uint32_t enable(uint32_t, const uint32_t *) { return 0; }
uint32_t driverEvents(uint32_t, void *, uint32_t) {
  gReads.push_back("driver");
  return gDriverStatus;
}
uint32_t firmwareLog(uint32_t, void **, uint32_t *length) {
  gReads.push_back("log");
  *length = 0;  // an empty log
  return gLogStatus;
}
uint32_t map(uint32_t, const hba::EventQueue &, uint32_t, uint32_t, uint16_t, VZ_EVT_DETAIL *, uint16_t *n) {
  *n = 0;
  return 0;
}
uint32_t seqInfo(uint32_t, QdxEventLogInfo *) { return 0; }
void noSleep(uint32_t) {}

hba::AenLib makeLib(bool itWays) {
  return hba::AenLib{it::ItEventLogLib, &gTable, gQueues, gSeq,    &gMutex,  gClears, &gMaxEvents,
                     position,          initialised, query, enable, driverEvents, firmwareLog, map,
                     map,               seqInfo,     nullptr, &gPoll, &gMonitor, &gQuit, &gExit,
                     &gFd,              &gWake,      noSleep,     itWays};
}

TEST(MptAenDelivery, AFailedReadReachesAnItCallbackOnce) {
  struct Case {
    const char *name;
    bool it;
    uint32_t driver, log;
    std::vector<uint16_t> statuses;  // of the callbacks, in order
  };
  const Case cases[] = {
      {"IT, driver read fails", true, 0x8003, 0, {0x8003}},
      {"IT, log read fails", true, 0, 0x4022, {0x4022}},
      {"IT, both fail", true, 0x8003, 0x4022, {0x8003, 0x4022}},
      {"IT, an empty log", true, 0, 0, {}},
      {"IR, driver read fails", false, 0x8003, 0x4022, {}},
  };
  for (const Case &k : cases) {
    const hba::AenLib lib = makeLib(k.it);
    gCalls.clear();
    gReads.clear();
    gDriverStatus = k.driver;
    gLogStatus = k.log;
    hba::CAenProcessor proc;
    proc.lib = &lib;
    ASSERT_EQ(pthread_mutex_init(&proc.m_mutex, nullptr), 0);
    proc.regId = 5;
    proc.threadRunning = 1;
    proc.m_regAenInput.count = 1;
    proc.m_regAenInput.regAenInfo[0] = {0x05000003, 0x0000FFFF, 0};
    proc.m_regAenInput.pFunc = collect;
    hba::GetEventsCallback(&proc);
    EXPECT_EQ(proc.threadRunning, 0u) << k.name;
    EXPECT_EQ(gReads, (std::vector<const char *>{"driver", "log"})) << k.name << ": the log is read after a failure";
    std::vector<uint16_t> statuses;
    for (const AB_EVENT_DETAIL_S &c : gCalls) {
      statuses.push_back(c.status);
      EXPECT_EQ(c.ctrlId, 0x05000003u) << k.name;
      EXPECT_EQ(c.regId, 5u) << k.name;
    }
    EXPECT_EQ(statuses, k.statuses) << k.name;
    pthread_mutex_destroy(&proc.m_mutex);
  }
}

}  // namespace
