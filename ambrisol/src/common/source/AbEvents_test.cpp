#include "ambrisol/src/common/source/AbEvents.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "ambrisol/src/common/source/AbOsServices.h"

namespace {

TEST(EventCountTest, PendingEventsBetweenStartAndNewest) {
  struct Row {
    uint32_t newest, start;
    int32_t count;
  } rows[] = {
      {10, 10, 1},
      {10, 11, 0},
      {3, 0xFFFFFFFEu, 6},  // wrapped
      {0x80000005u, 0x10000003u, 0x80000000 - 0x10000000 + 3},
      {0x80000005u, 3, static_cast<int32_t>(0x80000002u)},  // reads as negative: nothing pending
  };
  for (const Row &r : rows) EXPECT_EQ(GetEvtCount(r.newest, r.start), r.count) << r.newest << " " << r.start;
  EXPECT_LE(GetEvtCount(0x80000005u, 3), 0);
}

TEST(EventMaskTest, LocalesAndClasses) {
  EXPECT_EQ(IsEventMaskValid(0x0000FFFF), 1u);
  EXPECT_EQ(IsEventMaskValid(0x000000FF), 1u);
  EXPECT_EQ(IsEventMaskValid(0xFF000001), 1u);
  EXPECT_EQ(IsEventMaskValid(0x00000100), 0u);
  EXPECT_EQ(IsEventMaskValid(0x00008000), 0u);
  // class 1 event, class 0 registration, shared locale bit
  EXPECT_EQ(IsEventValid(0x01000020, 0x00000020), 1u);
  EXPECT_EQ(IsEventValid(0x00000020, 0x01000020), 0u);  // below the registered class
  EXPECT_EQ(IsEventValid(0xFF000020, 0xFE000020), 1u);  // signed classes
  EXPECT_EQ(IsEventValid(0x01000020, 0x00000040), 0u);  // no shared locale
}

// A processor whose mutex this thread holds as one that reports a second
// take as a failure: every take by the library then fails, as a mutex that
// cannot be had does.
struct HeldProcessor {
  explicit HeldProcessor(uint32_t id) {
    CAenProcessor_ctor(p);
    (void)ABDestroyMutex(&p->m_mutex);  // replaced by the checking one below
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&p->m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    EXPECT_EQ(pthread_mutex_lock(&p->m_mutex), 0);
    p->regId = id;
  }
  // 0 while this thread still holds the mutex (nobody released it behind
  // its back).
  int release() { return pthread_mutex_unlock(&p->m_mutex); }
  CAenProcessor *p = new CAenProcessor;
};

TEST(EventDeliveryTest, AThreadThatCannotTakeItsMutexEndsClearedWithoutTouchingIt) {
  HeldProcessor held(0);
  held.p->inProgress = 1;
  held.p->m_newEventFound = 1;
  held.p->m_regAenInput.count = 1;
  held.p->m_regAenInput.regAenInfo[0].ctrlId = 0;
  held.p->m_regAenInput.regAenInfo[0].evtSeqNum = 1;
  CAenProcessor_GetEventsCallback(held.p);
  EXPECT_EQ(held.p->inProgress, 0u);
  // Nothing ran under a mutex it did not have: the signalled events stay
  // signalled and the position stays.
  EXPECT_EQ(held.p->m_newEventFound, 1u);
  EXPECT_EQ(held.p->m_regAenInput.regAenInfo[0].evtSeqNum, 1u);
  EXPECT_EQ(held.release(), 0);
  CAenProcessor_CleanUp(held.p);
  delete held.p;
}

TEST(EventRegistrationTest, UnregisteringWithoutTheProcessorsMutexRemovesNothing) {
  CAenRegistration t;
  CAenRegistration_ctor(&t);
  ASSERT_EQ(ABInitMutex(&t.m_mutex), AB_SUCCESS);
  HeldProcessor held(4);
  auto *other = new CAenProcessor;
  CAenProcessor_ctor(other);
  other->regId = 5;
  t.proc[0] = held.p;
  t.proc[1] = other;
  t.count = 2;
  ASSERT_EQ(CAenRegistration_UnRegister(&t, 4), static_cast<uint32_t>(AB_ERR_MUTEX_ACQUIRE));
  EXPECT_EQ(t.count, 2u);
  EXPECT_EQ(t.proc[0], held.p);
  EXPECT_EQ(t.proc[1], other);
  EXPECT_EQ(held.release(), 0);
  // The registration table's own mutex was given back.
  EXPECT_EQ(pthread_mutex_trylock(&t.m_mutex), 0);
  EXPECT_EQ(pthread_mutex_unlock(&t.m_mutex), 0);
  // Once its mutex can be had, it goes.
  EXPECT_EQ(CAenRegistration_UnRegister(&t, 4), static_cast<uint32_t>(AB_SUCCESS));
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(t.proc[0], other);
  CAenProcessor_CleanUp(other);
  delete other;
  (void)ABDestroyMutex(&t.m_mutex);  // the table is gone with the test
}

}  // namespace
