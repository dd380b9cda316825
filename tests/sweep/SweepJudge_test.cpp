#include "tests/sweep/SweepJudge.h"
#include "tests/sweep/SweepTexts.h"
#include "platform/hwsim/SimStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;
using sweep::Outcome;

json entry(const char* text) { return json::parse(text); }

// The hook naming each kind of journal entry, as the drivers match hooks;
// null for what no hook can fail.
TEST(SweepJudge, EachEntryGetsTheHookThatNamesItsRequest) {
  struct Case {
    const char* entry;
    const char* key;  // null: none
    const char* kind;
  };
  const Case cases[] = {
      {R"({"kind":"dcmd","controller":0,"opcode":"0x02010000","mbox":"00","status":0})",
       R"({"controller":0,"opcode":"0x02010000"})", "dcmd"},
      {R"({"kind":"scsi","controller":1,"frame":4,"cdb":"1200000060","status":0})",
       R"({"controller":1,"frame":4,"command":"0x12"})", "frame"},
      {R"({"kind":"smp","controller":0,"frame":5,"request":"40100000","status":0})",
       R"({"controller":0,"frame":5,"command":"0x10"})", "frame"},
      {R"({"kind":"stp","controller":0,"frame":6,"fis":"2780ec00","status":0})",
       R"({"controller":0,"frame":6,"command":"0xEC"})", "frame"},
      {R"({"kind":"ioctl","request":"0xC0104D05","family":0,"controller":1})",
       R"({"controller":1,"ioctl":"0xC0104D05"})", "ioctl"},
      // No controller found: only a hook naming none answers it.
      {R"({"kind":"ioctl","request":"0xC0104D05","family":0,"controller":-1})", R"({"ioctl":"0xC0104D05"})",
       "ioctl"},
      {R"({"kind":"callback","callback":18,"instance":0,"controller":0})", R"({"controller":0,"callback":18})",
       "callback"},
      {R"({"kind":"callback","callback":16,"adapter":1,"caller":7,"path":"msgzolIoctlInterface1"})",
       R"({"adapter":1,"callback":16})", "callback"},
      {R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","action":1,"page":"ioc.6","address":"0x00000000","iocStatus":0})",
       R"({"adapter":0,"function":"0x04","page":"ioc.6","action":1,"address":"0x00000000"})", "mpi"},
      {R"({"kind":"mpi","adapter":2,"request":"0xC0384C14","function":"0x00","cdb":"280000","iocStatus":0})",
       R"({"adapter":2,"function":"0x00","command":"0x28"})", "mpi"},
      {R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x1A","smpFunction":16,"iocStatus":0})",
       R"({"adapter":0,"function":"0x1A","command":"0x10"})", "mpi"},
      {R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x15","raidAction":"0x05","iocStatus":0})",
       R"({"adapter":0,"function":"0x15","action":5})", "mpi"},
      {R"({"kind":"qz","controller":0,"control":"0x108","opcode":"0x52","param":"0x8006/2"})",
       R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","qzParam":"0x8006/2"})", "qz"},
      {R"({"kind":"qz","controller":1,"request":"0x2","opcode":"0x11","scsi":"0x12"})",
       R"({"qz":1,"qzRequest":"0x2","qzOpcode":"0x11","qzScsi":"0x12"})", "qz"},
      {R"({"kind":"host","call":"rescan","adapter":"vmhba3","adapterIndex":1})", R"({"adapter":1,"hostCall":"rescan"})",
       "host"},
      {R"({"kind":"host","call":"rescan","adapter":"vmhba1","controller":0})", nullptr, "host rescan"},
      {R"({"kind":"host","call":"scsi","device":"/dev/sda","cdb":"00","status":0})", nullptr, "host scsi"},
      // The host's SCSI notices, whichever file takes them.
      {R"({"kind":"host","call":"write","path":"/proc/scsi/scsi","text":"x"})", R"({"hostCall":"write"})", "host"},
      {R"({"kind":"host","call":"write","path":"/sys/class/scsi_host/host0/scan","text":"0 4 0"})",
       R"({"hostCall":"write"})", "host"},
      {R"({"kind":"qz","controller":0,"call":"mknod","path":"/dev/qzavm0"})", nullptr, "qz mknod"},
      {R"({"kind":"ioctl","node":"/dev/zol3ctl","ioc":9,"request":"0xC0384C14","errno":19})", nullptr,
       "ioctl of no adapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string kind;
    const json key = sweep::requestKey(entry(c.entry), &kind);
    EXPECT_EQ(key, c.key ? json::parse(c.key) : json(nullptr));
    EXPECT_EQ(kind, c.kind);
    // A request's own hook matches it.
    EXPECT_EQ(sweep::keyMatches(key.is_null() ? json::object() : key, entry(c.entry)), c.key != nullptr);
  }
}

// A hook counts every request it matches, also one a narrower hook names
// otherwise: its "after" counts them all.
TEST(SweepJudge, AHookMatchesWhatTheDriversMatchItWith) {
  struct Case {
    const char* key;
    const char* entry;
    bool matches;
  };
  const Case cases[] = {
      // An MPI2 command answers to a hook of the driver call that carried it.
      {R"({"adapter":0,"callback":18})", R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","page":"ioc.6","action":1,"address":"0x00000000"})",
       true},
      {R"({"adapter":1,"callback":18})", R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04"})", false},
      {R"({"adapter":0,"function":"0x04","page":"ioc.6"})",
       R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","page":"ioc.6","action":0,"address":"0x00000000"})",
       true},
      {R"({"adapter":0,"function":"0x04","page":"ioc.6"})",
       R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","page":"sasDevice.0","action":0})", false},
      {R"({"controller":0,"opcode":"0x02010000"})", R"({"kind":"dcmd","controller":1,"opcode":"0x02010000"})", false},
      {R"({"opcode":"0x02010000"})", R"({"kind":"dcmd","controller":1,"opcode":"0x02010000"})", true},
      {R"({"controller":0,"frame":4,"command":"0x12"})", R"({"kind":"scsi","controller":0,"frame":4,"cdb":"1a00"})",
       false},
      {R"({"controller":0,"frame":4})", R"({"kind":"scsi","controller":0,"frame":4,"cdb":"1a00"})", true},
      // A controller's hook is no adapter's.
      {R"({"ioctl":"0xC0384C14"})", R"({"kind":"ioctl","adapter":2,"request":"0xC0384C14"})", false},
      {R"({"ioctl":"0xC0104D05"})", R"({"kind":"ioctl","request":"0xC0104D05","family":0,"controller":-1})", true},
      {R"({"qz":0,"qzControl":"0x108"})", R"({"kind":"qz","controller":0,"control":"0x108","opcode":"0x52","param":"0x402/3"})",
       true},
      {R"({"qz":0,"qzControl":"0x108","qzParam":"0x402/3"})",
       R"({"kind":"qz","controller":0,"control":"0x108","opcode":"0x52","param":"0x402/11"})", false},
      {R"({"qzControl":"0x108"})", R"({"kind":"qz","controller":1,"request":"0x108","opcode":"0x52"})", false},
      {R"({"qz":0,"qzOpcode":"0x52"})", R"({"kind":"dcmd","controller":0,"opcode":"0x52"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + c.entry);
    EXPECT_EQ(sweep::keyMatches(json::parse(c.key), entry(c.entry)), c.matches);
  }
}

json dcmd(const char* opcode, bool changed = false, int status = 0) {
  json e = {{"kind", "dcmd"}, {"controller", 0}, {"opcode", opcode}, {"status", status}};
  if (changed) e["changed"] = true;
  return e;
}

std::vector<std::string> hooksOf(const sweep::Plan& plan) {
  std::vector<std::string> hooks;
  for (const sweep::PlannedRun& r : plan.runs) hooks.push_back(r.hook.dump());
  return hooks;
}

// Each read before each change from its first occurrence on (and from its
// second, where it is read three times or more), and once at its first, a
// middle and its last before that change; each change with
// every answer of a change; each read after the last change from its first
// occurrence after it on, and once at its first, a middle and its last
// after it. A display fails each read so over the whole journal. A read
// sent once is failed once there only where the run sends it again.
TEST(SweepJudge, AStepGetsItsRunsFromItsJournal) {
  struct Case {
    const char* name;
    std::vector<json> journal;
    bool withErrno;
    bool changing;
    std::vector<const char*> hooks;
    std::vector<bool> onceWhenSentAgain;  // of each hook
  };
  const json notice = entry(R"({"kind":"host","call":"write","path":"/proc/scsi/scsi",
                                "text":"scsi add-single-device 0 0 4 0","changed":true})");
  const Case cases[] = {
      {"a display",
       {dcmd("0x01"), dcmd("0x02"), dcmd("0x01")},
       false,
       false,
       {R"({"controller":0,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"opcode":"0x00000002","status":3})"},
       {false, false, false, true}},
      {"a display read three times",
       {dcmd("0x01"), dcmd("0x01"), dcmd("0x01"), dcmd("0x01")},
       false,
       false,
       {R"({"controller":0,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"after":1,"controller":0,"opcode":"0x00000001","status":3})",
        R"({"after":2,"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"after":3,"controller":0,"count":1,"opcode":"0x00000001","status":3})"},
       {false, false, false, false, false}},
      {"a display, errno too",
       {dcmd("0x02")},
       true,
       false,
       {R"({"controller":0,"opcode":"0x00000002","status":3})",
        R"({"controller":0,"errno":"EIO","opcode":"0x00000002"})"},
       {true, true}},
      {"two changes",
       {dcmd("0x01"), dcmd("0x10", true), dcmd("0x01"), dcmd("0x10", true), dcmd("0x02")},
       false,
       true,
       {R"({"controller":0,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x0C"})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x32"})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000010","status":3})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000010","status":"0x0C"})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000010","status":"0x32"})",
        R"({"controller":0,"opcode":"0x00000002","status":3})"},
       {false, false, false, false, false, false, false, false, false, true}},
      // A read of the same kind before it is counted by the hook of the
      // read after the change too.
      {"a read again after the change",
       {dcmd("0x01"), dcmd("0x10", true), dcmd("0x01")},
       false,
       true,
       {R"({"controller":0,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000001","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":3})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x0C"})",
        R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x32"})",
        R"({"after":1,"controller":0,"opcode":"0x00000001","status":3})",
        R"({"after":1,"controller":0,"count":1,"opcode":"0x00000001","status":3})"},
       {false, false, false, false, false, false, false}},
      // The MPI2 command carried by callback 18 counts for the callback's
      // hook: the callback 18 read after it has one match before it.
      {"a broader key counts the narrower requests",
       {json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x03","iocStatus":0})"),
        json::parse(R"({"kind":"callback","adapter":0,"callback":18})")},
       false,
       false,
       {R"({"adapter":0,"after":1,"callback":18,"errno":"EIO"})",
        R"({"adapter":0,"after":1,"callback":18,"count":1,"errno":"EIO"})",
        R"({"adapter":0,"function":"0x03","iocStatus":"0x0004"})"},
       {false, false, true}},
      // Every request kind is failed with errno EIO when asked.
      {"every kind with errno",
       {json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x03","iocStatus":0})"),
        json::parse(R"({"kind":"scsi","controller":1,"frame":4,"cdb":"1200000060","status":0})")},
       true,
       false,
       {R"({"adapter":0,"function":"0x03","iocStatus":"0x0004"})", R"({"adapter":0,"errno":"EIO","function":"0x03"})",
        R"({"command":"0x12","controller":1,"frame":4,"status":3})",
        R"({"command":"0x12","controller":1,"errno":"EIO","frame":4})"},
       {true, true, true, true}},
      // The host's SCSI notice is a change: failed with errno EIO.
      {"a notice to the host", {notice}, false, true, {R"({"count":1,"errno":"EIO","hostCall":"write"})"}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::Plan plan = sweep::planRuns(c.journal, c.withErrno);
    EXPECT_EQ(plan.changing, c.changing);
    std::vector<std::string> want;
    for (const char* h : c.hooks) want.push_back(json::parse(h).dump());
    EXPECT_EQ(hooksOf(plan), want);
    std::vector<bool> flags;
    for (const sweep::PlannedRun& r : plan.runs) flags.push_back(r.onceWhenSentAgain);
    EXPECT_EQ(flags, c.onceWhenSentAgain);
  }
}

TEST(SweepJudge, UnsweptEntriesAreCountedByKind) {
  const std::vector<json> journal = {dcmd("0x01"),
                                     entry(R"({"kind":"host","call":"scsi","device":"/dev/sda","changed":true})"),
                                     entry(R"({"kind":"host","call":"scsi","device":"/dev/sdb"})")};
  const sweep::Plan plan = sweep::planRuns(journal, false);
  EXPECT_TRUE(plan.changing);
  EXPECT_EQ(plan.notSwept, (std::map<std::string, std::size_t>{{"host scsi", 2}}));
  // The read before the change, sent once: failed from there on, and once
  // there where the run sends it again.
  ASSERT_EQ(plan.runs.size(), 1u);
  EXPECT_EQ(plan.runs[0].phase, "read before a change, from its first");
  EXPECT_TRUE(plan.runs[0].onceWhenSentAgain);
}

// The hook fired when an entry carries its answer where it had let its
// "after" requests through.
TEST(SweepJudge, AHookFiredWhenTheJournalShowsItsAnswer) {
  struct Case {
    const char* name;
    const char* hook;
    std::vector<json> journal;
    bool fired;
  };
  const Case cases[] = {
      {"answered", R"({"controller":0,"opcode":"0x00000001","status":3})", {dcmd("0x01", false, 3)}, true},
      {"never sent", R"({"controller":0,"opcode":"0x00000001","status":3})", {dcmd("0x02", false, 3)}, false},
      {"not that far", R"({"after":2,"controller":0,"opcode":"0x00000001","status":3})",
       {dcmd("0x01"), dcmd("0x01", false, 3)}, false},
      {"at its occurrence", R"({"after":1,"controller":0,"opcode":"0x00000001","status":3})",
       {dcmd("0x01"), dcmd("0x01", false, 3)}, true},
      // A status 3 the firmware gave before the hook's turn is not its answer.
      {"the firmware's own status", R"({"after":1,"count":1,"controller":0,"opcode":"0x00000001","status":3})",
       {dcmd("0x01", false, 3)}, false},
      {"an errno", R"({"controller":0,"errno":"EIO","opcode":"0x00000001"})",
       {json::parse(R"({"kind":"dcmd","controller":0,"opcode":"0x00000001","errno":5})")}, true},
      // An MPI2 command a hook answered keeps only its function.
      {"an answered page read", R"({"adapter":0,"function":"0x04","page":"ioc.6","action":1,"iocStatus":"0x0004"})",
       {json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","hooked":true,"iocStatus":4})")}, true},
      {"a page read answered otherwise",
       R"({"adapter":0,"function":"0x04","page":"ioc.6","action":1,"iocStatus":"0x0004"})",
       {json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","page":"ioc.6","action":1,"iocStatus":0})")},
       false},
      {"a qz firmware error", R"({"qz":0,"qzControl":"0x108","qzParam":"0x402/3","fwError":"0x010C"})",
       {json::parse(R"({"kind":"qz","controller":0,"control":"0x108","opcode":"0x52","param":"0x402/3","fwError":"0x10C"})")},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::hookFired(json::parse(c.hook), c.journal), c.fired);
  }
}

// A request the sweep's hook answered and the run sent again, answered
// then without a failure, was retried; the case's own answers are not.
TEST(SweepJudge, ARetryIsTheFailedRequestSentAgainAndAnswered) {
  auto labelled = [](json e, const char* label) {
    e["hook"] = label;
    return e;
  };
  const char* hook = R"({"controller":0,"count":1,"opcode":"0x010F0100","status":3})";
  struct Case {
    const char* name;
    std::vector<json> journal;
    bool retried;
  } cases[] = {
      {"sent again", {labelled(dcmd("0x010F0100", false, 3), "sweep"), dcmd("0x010F0100", true)}, true},
      {"not sent again", {labelled(dcmd("0x010F0100", false, 3), "sweep"), dcmd("0x010F0400", true)}, false},
      {"sent again and failed", {labelled(dcmd("0x010F0100", false, 3), "sweep"), dcmd("0x010F0100", false, 0x32)},
       false},
      {"answered by the case's hook again",
       {labelled(dcmd("0x010F0100", false, 3), "sweep"), labelled(dcmd("0x010F0100", false, 0), "case")}, false},
      {"sent before the failure only", {dcmd("0x010F0100", true), labelled(dcmd("0x010F0100", false, 3), "sweep")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::retriedAfterFailure(json::parse(hook), c.journal), c.retried);
  }
}

// The run met the case's own failure otherwise when a request the case's
// hooks answered was sent another number of times, or had other
// occurrences answered by them; requests the case's hooks never answered
// do not count.
TEST(SweepJudge, ACaseFailureMovedWhenItMeetsAnotherOccurrence) {
  auto answeredBy = [](json e, const char* label) {
    e["hook"] = label;
    return e;
  };
  auto withMbox = [](json e, const char* mbox) {
    e["mbox"] = mbox;
    return e;
  };
  const json read = dcmd("0x02010000"), failed = answeredBy(dcmd("0x02010000", false, 3), "case");
  const json page = json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","page":"sasDevice.0",
                                    "action":1,"address":"0x00000009","iocStatus":0})");
  const json pageFailed = json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":"0x04","hooked":true,
                                          "iocStatus":34,"hook":"case"})");
  const std::vector<json> base = {read, read, failed, read, page, pageFailed};
  struct Case {
    const char* name;
    std::vector<json> run;
    bool moved;
  } cases[] = {
      {"as in the baseline", base, false},
      {"one occurrence later", {read, read, read, failed, page, pageFailed}, true},
      {"stopped before it", {read, read}, true},
      {"the request asked again after it", {read, read, failed, read, read, read, page, pageFailed}, true},
      {"another request sent more often", {read, read, failed, read, page, page, pageFailed}, true},
      // The case's counted drive read now falls on another drive's read.
      {"the same opcode for another drive",
       {read, read, answeredBy(withMbox(dcmd("0x02010000", false, 3), "0e"), "case"), read, page, pageFailed}, true},
      // As many requests, the case's at the same place, but one asked for
      // another drive before it (a list built again asks anew).
      {"another drive asked for before it", {read, withMbox(read, "0e"), failed, read, page, pageFailed}, true},
      {"a request the case never answered sent more often",
       {read, read, failed, read, page, pageFailed, dcmd("0x01010000"), dcmd("0x01010000")}, false},
      // The sweep's failure took an earlier page read: the case's now meets
      // the first (the address kept no more for a hooked command).
      {"a page read answered a read earlier", {read, read, failed, read, pageFailed, page}, true},
      {"the sweep's answer at another occurrence",
       {answeredBy(dcmd("0x02010000", false, 3), "sweep"), read, failed, read, page, pageFailed},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::caseFailureMoved(base, c.run), c.moved);
  }
  // A hooked MPI2 command is journalled with the page it asked for: the
  // case's counted page hook that meets another address in the run moved,
  // though as many page reads were sent.
  auto at = [&](const char* address, bool hooked) {
    json e = hooked ? pageFailed : page;
    e["page"] = "sasDevice.0";
    e["action"] = 1;
    e["address"] = address;
    return e;
  };
  const std::vector<json> pages = {at("0x00000009", false), at("0x0000000A", true)};
  EXPECT_FALSE(sweep::caseFailureMoved(pages, pages));
  EXPECT_TRUE(sweep::caseFailureMoved(pages, {at("0x00000009", false), at("0x0000000B", true)}));
}

// The case's own hooks pinned to the requests they met in the baseline:
// the request a counted hook answered named by what it asked for (the
// device, the mailbox, the page's address), "after" the identical requests
// let through before it; a hook that met nothing as it is; a hook of no
// count answering every identical request from its first.
TEST(SweepJudge, TheCasesHooksArePinnedToTheRequestsTheyMet) {
  // A READ CAPACITY of a device (by its handle), answered by the case's
  // hook (IOC status 4) or not.
  auto capacity = [](int handle, bool hooked) {
    json e = {{"kind", "mpi"}, {"adapter", 2}, {"callback", 18}, {"function", "0x00"},
              {"cdb", "25000000000000000000"}, {"devHandle", handle}};
    if (hooked) e.update({{"hook", "case"}, {"hooked", true}, {"iocStatus", 4}});
    else e.update({{"iocStatus", 0}, {"scsiStatus", 0}});
    return e;
  };
  auto drive = [](const char* mbox, bool hooked) {
    json e = {{"kind", "dcmd"}, {"controller", 0}, {"opcode", "0x02020000"}, {"mbox", mbox}};
    e["status"] = hooked ? 3 : 0;
    if (hooked) e["hook"] = "case";
    return e;
  };
  auto page = [](const char* address, bool hooked) {
    json e = {{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x04"}, {"page", "sasDevice.0"},
              {"action", 1}, {"address", address}};
    if (hooked) e.update({{"hook", "case"}, {"hooked", true}, {"iocStatus", 34}});
    else e["iocStatus"] = 0;
    return e;
  };
  // A hook of its own label marks the entries it answered so.
  auto mapping = [](int handle, const char* label) {
    json e = {{"kind", "callback"}, {"adapter", 0}, {"callback", 23}, {"handle", handle}, {"bus", 0}, {"target", 1}};
    if (*label) e.update({{"hook", label}, {"errno", 5}});
    return e;
  };
  const char* const kDrive10 = "0a0000000000000000000000";
  const char* const kDrive11 = "0b0000000000000000000000";
  struct Case {
    const char* name;
    const char* hooks;
    std::vector<json> baseline;
    const char* laid;  // the hooks the runs lay
    std::size_t pins;
    bool pinned, unpinnedMet;
  } cases[] = {
      {"a counted hook on the third of four drives' records",
       R"([{"adapter":2,"function":"0x00","command":"0x25","after":2,"count":1,"iocStatus":"0x0004"}])",
       {capacity(31, false), capacity(32, false), capacity(33, true), capacity(34, false)},
       R"([{"adapter":2,"function":"0x00","command":"0x25","devHandle":33,"count":1,"iocStatus":"0x0004"}])", 1, true,
       false},
      // Each device read twice: the hook met the second read of the second.
      {"the second read of a device",
       R"([{"adapter":2,"function":"0x00","command":"0x25","after":3,"count":1,"iocStatus":"0x0004"}])",
       {capacity(31, false), capacity(31, false), capacity(32, false), capacity(32, true)},
       R"([{"adapter":2,"function":"0x00","command":"0x25","devHandle":32,"after":1,"count":1,"iocStatus":"0x0004"}])",
       1, true, false},
      {"a drive's record by its mailbox",
       R"([{"controller":0,"opcode":"0x02020000","after":1,"count":1,"status":3}])",
       {drive(kDrive10, false), drive(kDrive11, true), drive(kDrive10, false)},
       R"([{"controller":0,"opcode":"0x02020000","mbox":"0b0000000000000000000000","count":1,"status":3}])", 1, true,
       false},
      {"a mapping call by its handle",
       R"([{"adapter":0,"callback":23,"after":1,"count":1,"errno":"EIO","label":"own"}])",
       {mapping(25, ""), mapping(26, "own")},
       R"([{"adapter":0,"callback":23,"devHandle":26,"count":1,"errno":"EIO","label":"own"}])", 1, true, false},
      // Labelled "case" in the journal, it is not the hook of its own label
      // that answered.
      {"a hook of its own label the journal does not name",
       R"([{"adapter":0,"callback":23,"after":1,"count":1,"errno":"EIO","label":"own"}])",
       {mapping(25, ""), mapping(26, "case")},
       R"([{"adapter":0,"callback":23,"after":1,"count":1,"errno":"EIO","label":"own"}])", 0, false, true},
      {"a hook met by nothing", R"([{"controller":0,"opcode":"0x01010000","count":1,"status":3}])",
       {drive(kDrive10, false)}, R"([{"controller":0,"opcode":"0x01010000","count":1,"status":3}])", 0, true, false},
      // No count: it answers the page at each address it met, every time.
      {"a hook with no count",
       R"([{"adapter":0,"function":"0x04","page":"sasDevice.0","iocStatus":"0x0022"}])",
       {page("0x00000009", true), page("0x0000000A", true), page("0x00000009", true)},
       R"([{"adapter":0,"function":"0x04","page":"sasDevice.0","action":1,"address":"0x00000009","iocStatus":"0x0022"},
           {"adapter":0,"function":"0x04","page":"sasDevice.0","action":1,"address":"0x0000000A","iocStatus":"0x0022"}])",
       2, true, false},
      // Two uses on two devices: a pin each; the hook after it counts only
      // what the first let through.
      {"a hook of two uses, and one after it",
       R"([{"adapter":2,"function":"0x00","command":"0x25","after":1,"count":2,"iocStatus":"0x0004"},
           {"adapter":2,"function":"0x00","command":"0x25","after":1,"count":1,"iocStatus":"0x0007"}])",
       {capacity(31, false), capacity(32, true), capacity(33, true), capacity(34, true)},
       R"([{"adapter":2,"function":"0x00","command":"0x25","devHandle":32,"count":1,"iocStatus":"0x0004"},
           {"adapter":2,"function":"0x00","command":"0x25","devHandle":33,"count":1,"iocStatus":"0x0004"},
           {"adapter":2,"function":"0x00","command":"0x25","devHandle":34,"count":1,"iocStatus":"0x0007"}])",
       3, true, false},
      // The journal says the case's hooks answered what they do not match:
      // nothing is pinned.
      {"a journal the hooks do not tell",
       R"([{"adapter":2,"function":"0x00","command":"0x25","after":2,"count":1,"iocStatus":"0x0004"}])",
       {capacity(31, true), capacity(32, false)},
       R"([{"adapter":2,"function":"0x00","command":"0x25","after":2,"count":1,"iocStatus":"0x0004"}])", 0, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::CasePins pins = sweep::pinCaseHooks(json::parse(c.hooks), c.baseline);
    EXPECT_EQ(pins.hooks, json::parse(c.laid));
    EXPECT_EQ(pins.pins.size(), c.pins);
    EXPECT_EQ(pins.pinned, c.pinned);
    EXPECT_EQ(pins.unpinnedMet, c.unpinnedMet);
  }
}

// A run's pinned case hooks met their requests when the case's hooks
// answered as many of each pinned request as in the baseline, wherever
// the sweep's failure moved them (a pin of the first of its identical
// requests meets the first wherever it is sent: see
// APinMeetsTheReadAtItsPlace for one that lets some through); they met
// nothing when the run ended before the request, and a hook laid as it is
// that answers in the run tells the case's failure moved as well.
TEST(SweepJudge, PinnedCaseHooksMetTheirRequests) {
  auto capacity = [](int handle, const char* hook) {
    json e = {{"kind", "mpi"}, {"adapter", 2}, {"callback", 18}, {"function", "0x00"},
              {"cdb", "25000000000000000000"}, {"devHandle", handle}, {"iocStatus", 0}};
    if (*hook) e.update({{"hook", hook}, {"hooked", true}, {"iocStatus", 4}});
    return e;
  };
  auto info = [](const char* hook) {
    json e = {{"kind", "dcmd"}, {"controller", 0}, {"opcode", "0x01010000"}, {"mbox", "000000000000000000000000"},
              {"status", 0}};
    if (*hook) e.update({{"hook", hook}, {"status", 3}});
    return e;
  };
  const json hooks = json::parse(R"([{"adapter":2,"function":"0x00","command":"0x25","after":2,"count":1,"iocStatus":"0x0004"},
                                      {"controller":0,"opcode":"0x01010000","after":5,"count":1,"status":3}])");
  const std::vector<json> base = {capacity(31, ""), capacity(32, ""), capacity(33, "case"), capacity(34, ""), info("")};
  const sweep::CasePins pins = sweep::pinCaseHooks(hooks, base);
  ASSERT_EQ(pins.pins.size(), 1u);
  struct Case {
    const char* name;
    std::vector<json> run;
    bool met, moved;  // moved: as caseFailureMoved says
  } cases[] = {
      {"as in the baseline", base, true, false},
      // The sweep's failure had the list built again: the third device read
      // again, at another moment; the pin met it all the same.
      {"the same device at another moment",
       {capacity(31, ""), capacity(32, "sweep"), capacity(31, ""), capacity(32, ""), capacity(33, "case"),
        capacity(34, ""), info("")},
       true, true},
      {"ended before the request", {capacity(31, ""), capacity(32, "sweep")}, false, true},
      {"the devices read in another order",
       {capacity(33, "case"), capacity(31, ""), capacity(32, ""), capacity(34, ""), info("")}, true, true},
      {"another kind's requests sent before it",
       {info("sweep"), capacity(31, ""), capacity(32, ""), capacity(33, "case"), capacity(34, ""), info("")}, true,
       false},
      // The hook that met nothing in the baseline answers in the run.
      {"a hook laid as it is answering",
       {capacity(31, ""), capacity(32, ""), capacity(33, "case"), capacity(34, ""), info("case")}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::pinsMet(pins, base, c.run), c.met);
    EXPECT_EQ(sweep::caseFailureMoved(base, c.run), c.moved);
  }
}

// A counted pin on a record read more than once (a walk of the volumes,
// then the command's own read) meets it at its place, after the walk the
// baseline sent before it (every request since the step began): where the
// sweep's failure had the walk read again, the pin's "after" lets the
// walk's first read through and meets the walk's second, before the
// command's own read, after another walk; a walk read again that reaches
// the record after the same request of its kind (its header read) is
// another walk all the same; a failure that leaves every request as sent
// leaves the place. A pin of no count meets the baseline's places first,
// then more.
TEST(SweepJudge, APinMeetsTheReadAtItsPlace) {
  auto volume = [](const char* address, const char* hook) {
    json e = {{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x04"}, {"page", "raidVolume.0"},
              {"action", 0}, {"address", address}, {"iocStatus", 0}};
    if (*hook) e.update({{"hook", hook}, {"hooked", true}, {"iocStatus", 4}});
    return e;
  };
  auto disk = [](const char* hook) {
    json e = {{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x04"}, {"page", "raidPhysDisk.0"},
              {"action", 0}, {"address", "0x00000000"}, {"iocStatus", 0}};
    if (*hook) e.update({{"hook", hook}, {"hooked", true}, {"iocStatus", 4}});
    return e;
  };
  const char* const kNext = "0x0000FFFF";
  const char* const kFirst = "0x100001FE";
  const char* const kSecond = "0x100001FF";
  // The walk: the first volume's record by "get next", then each volume's;
  // then the command's own read of the first volume, which the case fails.
  const std::vector<json> base = {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk(""),
                                  volume(kFirst, "case")};
  // The case's hook on the first volume's second read: once, or from there on.
  const char* const kCounted =
      R"([{"adapter":0,"function":"0x04","page":"raidVolume.0","action":0,"address":"0x100001FE","after":1,
           "count":1,"iocStatus":"0x0004"}])";
  const char* const kUncounted =
      R"([{"adapter":0,"function":"0x04","page":"raidVolume.0","action":0,"address":"0x100001FE","after":1,
           "iocStatus":"0x0004"}])";
  struct Case {
    const char* name;
    const char* hooks;
    std::vector<json> run;
    bool met;
  } cases[] = {
      {"a counted pin, as in the baseline", kCounted, base, true},
      // The disk's record failed: the walk starts again and reads the first
      // volume a second time; the pin's "after" 1 meets that read.
      {"a counted pin met in the walk read again",
       kCounted,
       {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk("sweep"), volume(kNext, ""),
        volume(kFirst, "case"), volume(kSecond, ""), disk(""), volume(kFirst, "")},
       false},
      // The walk broke off at its start and was read again whole: the
      // command's own read comes after the second volume's as before, but
      // after a walk the baseline did not send.
      {"a counted pin, the walk broken off at its start",
       kCounted,
       {volume(kNext, ""), disk("sweep"), volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk(""),
        volume(kFirst, "case")},
       false},
      // The disk's record failed later, without the walk read again.
      {"a counted pin, another kind failed before it",
       kCounted,
       {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk("sweep"), volume(kFirst, "case")}, true},
      // No count: it answers the first volume's record from its second
      // read on; the run reads it once more and is answered there too.
      {"a pin of no count, and a read more",
       kUncounted,
       {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk("sweep"), volume(kFirst, "case"),
        volume(kFirst, "case")},
       true},
      // A failure that has the product send one request more (the failed
      // one asked again) before the pin moves its walk.
      {"a counted pin after a request sent again",
       kCounted,
       {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk("sweep"), disk(""), volume(kFirst, "case")},
       false},
      {"a pin of no count met first in the walk read again",
       kUncounted,
       {volume(kNext, ""), volume(kFirst, ""), volume(kSecond, ""), disk("sweep"), volume(kNext, ""),
        volume(kFirst, "case"), volume(kSecond, ""), disk(""), volume(kFirst, "case")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::CasePins pins = sweep::pinCaseHooks(json::parse(c.hooks), base);
    ASSERT_EQ(pins.pins.size(), 1u);
    std::string why;
    EXPECT_EQ(sweep::pinsMet(pins, base, c.run, &why), c.met);
    // An unmet pin says where each run met it.
    EXPECT_EQ(why.empty(), c.met) << why;
  }
  // The places themselves: the number of requests before each and a
  // digest of them, whatever their answers; none for an entry no hook
  // answers.
  std::vector<json> answered = base;
  answered[3] = disk("sweep");
  std::vector<json> withCall = base;
  withCall.insert(withCall.begin() + 1, json{{"kind", "host"}, {"call", "open"}, {"path", "/dev/zol3ctl"}});
  const std::vector<std::string> places = sweep::requestPlaces(base);
  ASSERT_EQ(places.size(), base.size());
  EXPECT_EQ(places[0].rfind("after 0 requests (walk 0x", 0), 0u) << places[0];
  EXPECT_EQ(places[4].rfind("after 4 requests (walk 0x", 0), 0u) << places[4];
  EXPECT_EQ(std::set<std::string>(places.begin(), places.end()).size(), places.size());
  EXPECT_EQ(sweep::requestPlaces(answered), places);
  // A call no hook answers has no place, and is part of the walk after it.
  const std::vector<std::string> again = sweep::requestPlaces(withCall);
  ASSERT_EQ(again.size(), withCall.size());
  EXPECT_EQ(again[0], places[0]);
  EXPECT_EQ(again[1], "");
  EXPECT_EQ(again[2].rfind("after 2 requests (walk 0x", 0), 0u) << again[2];
  EXPECT_NE(again[2], places[1]);
}

// A walk rebuilt after the sweep's failure reaches a device's page after
// its header read, as the command's own read after the walk does: the
// baseline's place was the command's (the walk before it whole), and the
// pin met the walk's read. Modelled on a deletion that reviews the spares
// after it: the case fails the spare's device page on its seventh read.
TEST(SweepJudge, APinMetAfterItsOwnKindInAWalkRebuiltIsMetElsewhere) {
  auto page = [](const char* name, int action, const char* address, const char* hook) {
    json e = {{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x04"}, {"page", name},
              {"action", action}, {"address", address}, {"iocStatus", 0}};
    if (*hook) e.update({{"hook", hook}, {"hooked", true}, {"iocStatus", 4}});
    return e;
  };
  auto mapping = [](int handle) {
    return json{{"kind", "callback"}, {"adapter", 0}, {"callback", 23}, {"handle", handle}, {"target", 4294967295}};
  };
  const char* const kSpare = "0x20000017";
  // A device's read: its header, then its page.
  auto device = [&](std::vector<json>* j, const char* hook = "") {
    j->push_back(page("sasDevice.0", 0, kSpare, ""));
    j->push_back(page("sasDevice.0", 1, kSpare, hook));
  };
  auto member = [&](std::vector<json>* j, const char* memberHook = "") {
    j->push_back(page("raidPhysDisk.1", 0, "0x10000001", memberHook));
    j->push_back(page("raidPhysDisk.0", 1, "0x10000001", ""));
  };
  // The baseline: six reads of the spare's page in the walks, the
  // deletion, then the review's read, which the case fails.
  std::vector<json> base;
  for (int i = 0; i < 3; ++i) {
    member(&base);
    device(&base);
    device(&base);
  }
  base.push_back({{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x15"}, {"raidAction", "0x01"},
                  {"changed", true}, {"iocStatus", 0}});
  device(&base, "case");
  const sweep::CasePins pins = sweep::pinCaseHooks(
      json::parse(R"([{"adapter":0,"function":"0x04","page":"sasDevice.0","action":1,"address":"0x20000017",
                       "after":6,"count":1,"iocStatus":"0x0004"}])"),
      base);
  ASSERT_EQ(pins.pins.size(), 1u);
  ASSERT_TRUE(pins.pins[0].contains("after"));
  struct Case {
    const char* name;
    std::vector<json> run;
    bool met;
  } cases[] = {
      // The member's record failed from its first read on: the walk looks
      // each member up by its mapping and reads the spare's page again;
      // the seventh read falls in the walk, before the deletion.
      {"the walk rebuilt",
       [&] {
         std::vector<json> run;
         member(&run, "sweep");
         run.push_back(mapping(20));
         device(&run);
         member(&run, "sweep");
         run.push_back(mapping(20));
         for (int i = 0; i < 5; ++i) device(&run);
         device(&run, "case");
         return run;
       }(),
       false},
      // The member's record failed and marked unread: every request sent
      // as the baseline sent it, the review's read met as there.
      {"the walk as the baseline's",
       [&] {
         std::vector<json> run = base;
         run[0] = page("raidPhysDisk.1", 0, "0x10000001", "sweep");
         return run;
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(sweep::pinsMet(pins, base, c.run, &why), c.met);
    EXPECT_EQ(why.find("left the baseline's at its request") != std::string::npos, !c.met) << why;
  }
}

// Two hooks of a case failing the same device's mapping, the first and a
// later one: the second pin, identical to the first, meets the request
// after the one the first answers, and so says by its place which it is.
// A walk read again after the sweep's failure of a volume's record sends
// the later mapping sooner; the first pin meets the first wherever it is.
TEST(SweepJudge, AnIdenticalPinAfterAnotherMeetsItsRequestAtItsPlace) {
  auto mapping = [](int handle, const char* hook) {
    json e = {{"kind", "callback"}, {"adapter", 0}, {"callback", 23}, {"handle", handle}, {"target", 4294967295}};
    if (*hook) e.update({{"hook", hook}, {"errno", 5}});
    return e;
  };
  auto volume = [](const char* hook) {
    json e = {{"kind", "mpi"}, {"adapter", 0}, {"callback", 18}, {"function", "0x04"}, {"page", "raidVolume.0"},
              {"action", 0}, {"address", "0x000001FE"}, {"iocStatus", 0}};
    if (*hook) e.update({{"hook", hook}, {"hooked", true}, {"iocStatus", 4}});
    return e;
  };
  // The devices' walk maps each device; the volumes' walk after it maps
  // the members again.
  const std::vector<json> base = {mapping(20, "case"), mapping(21, ""), volume(""),    mapping(21, ""),
                                  mapping(20, "case"), mapping(22, "")};
  const sweep::CasePins pins = sweep::pinCaseHooks(
      json::parse(R"([{"adapter":0,"callback":23,"errno":"EIO","count":1,"after":0},
                      {"adapter":0,"callback":23,"errno":"EIO","count":1,"after":2}])"),
      base);
  ASSERT_EQ(pins.pins.size(), 2u);
  ASSERT_EQ(pins.pins[0], pins.pins[1]);  // both the first device's mapping, once
  struct Case {
    const char* name;
    std::vector<json> run;
    bool met;
  } cases[] = {
      {"as in the baseline", base, true},
      {"the volume's record failed, the walk as the baseline's",
       {mapping(20, "case"), mapping(21, ""), volume("sweep"), mapping(21, ""), mapping(20, "case"), mapping(22, "")},
       true},
      // The volume's record failed: the walk breaks off and maps the first
      // device again at once.
      {"the second met in the walk read again",
       {mapping(20, "case"), mapping(21, ""), volume("sweep"), mapping(20, "case"), mapping(21, ""), mapping(22, "")},
       false},
      // The first is the first wherever it is sent.
      {"the devices mapped in another order, the second as it was",
       {mapping(21, ""), mapping(20, "case"), volume(""), mapping(21, ""), mapping(20, "case"), mapping(22, "")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(sweep::pinsMet(pins, base, c.run, &why), c.met);
    EXPECT_EQ(why.empty(), c.met) << why;
  }
}

// The run met the baseline's first failure of the case's own hooks again
// when the same request is answered by them, however often it or others
// were sent besides; a later occurrence of it after the walk the baseline
// sent before it.
TEST(SweepJudge, TheCasesFirstFailureMetAgain) {
  auto by = [](json e, const char* label) {
    e["hook"] = label;
    return e;
  };
  json hwconfig = {{"kind", "mpi"}, {"adapter", 1}, {"function", "0x04"}, {"page", "manufacturing.0"}, {"iocStatus", 4}};
  json phy = {{"kind", "mpi"}, {"adapter", 1}, {"function", "0x04"}, {"page", "sasPhy.0"}, {"address", "0x00000003"}};
  const std::vector<json> base = {phy, by(hwconfig, "case"), phy, by(hwconfig, "case")};
  EXPECT_TRUE(sweep::caseFailureMetAgain(base, {by(phy, "sweep"), by(hwconfig, "case")}));
  EXPECT_FALSE(sweep::caseFailureMetAgain(base, {by(phy, "sweep")}));
  EXPECT_FALSE(sweep::caseFailureMetAgain(base, {phy, by(phy, "case")}));
  EXPECT_FALSE(sweep::caseFailureMetAgain({phy}, {phy}));
  // The same record asked for at another time (read in two places) is
  // another meeting.
  EXPECT_FALSE(sweep::caseFailureMetAgain(base, {hwconfig, by(hwconfig, "case")}));
  EXPECT_TRUE(
      sweep::caseFailureMetAgain({phy, hwconfig, by(hwconfig, "case")}, {by(phy, "sweep"), hwconfig, by(hwconfig, "case")}));
  // One request more before it (the failed one asked again) is another walk.
  EXPECT_FALSE(sweep::caseFailureMetAgain({phy, hwconfig, by(hwconfig, "case")},
                                          {by(phy, "sweep"), phy, hwconfig, by(hwconfig, "case")}));
  // A walk of the volumes, then the command's own read of the first, which
  // the case fails; where the sweep's failure has the walk read again, the
  // second read of the first volume is the walk's, after another read.
  auto volume = [](const char* address) {
    return json{{"kind", "mpi"}, {"adapter", 1}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 0},
                {"address", address}};
  };
  const json next = volume("0x0000FFFF"), first = volume("0x100001FE"), second = volume("0x100001FF");
  const std::vector<json> walked = {next, first, second, phy, by(first, "case")};
  EXPECT_TRUE(sweep::caseFailureMetAgain(walked, {next, first, second, by(phy, "sweep"), by(first, "case")}));
  EXPECT_FALSE(
      sweep::caseFailureMetAgain(walked, {next, first, by(phy, "sweep"), next, by(first, "case"), second, first}));
}

// The other answer of a run that named nothing new is a failure of the same
// kind with another text; an answer without one is not run again.
TEST(SweepJudge, AnotherAnswerOfTheSameKind) {
  struct Case {
    const char* hook;
    const char* other;  // "null": none
  } cases[] = {
      {R"({"controller":0,"opcode":"0x02020000","status":3})", R"({"controller":0,"opcode":"0x02020000","status":4})"},
      {R"({"controller":0,"count":1,"opcode":"0x03090000","status":"0x0C"})",
       R"({"controller":0,"count":1,"opcode":"0x03090000","status":3})"},
      {R"({"controller":0,"opcode":"0x03090000","status":"0x32"})", R"({"controller":0,"opcode":"0x03090000","status":3})"},
      {R"({"command":"0x12","controller":0,"frame":4,"status":3})", R"({"command":"0x12","controller":0,"frame":4,"status":4})"},
      {R"({"adapter":1,"function":"0x04","iocStatus":"0x0004","page":"ioUnit.0"})",
       R"({"adapter":1,"function":"0x04","iocStatus":"0x0007","page":"ioUnit.0"})"},
      {R"({"fwError":"0x010C","qz":0,"qzParam":"0x402/11"})", R"({"fwError":"0x0114","qz":0,"qzParam":"0x402/11"})"},
      {R"({"fwError":"0x0114","qz":0,"qzParam":"0x402/11"})", R"({"fwError":"0x010C","qz":0,"qzParam":"0x402/11"})"},
      {R"({"errno":"EIO","ioctl":"0xC0104D05"})", "null"},
      {R"({"adapter":0,"callback":19,"errno":"EIO"})", "null"},
      {R"({"controller":0,"opcode":"0x02020000","status":5})", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    EXPECT_EQ(sweep::otherAnswer(json::parse(c.hook)), json::parse(c.other));
  }
}

sweep::Observed observed(int status, const std::string& out, std::map<std::string, std::string> state,
                         std::vector<std::string> changes) {
  sweep::Observed o;
  o.status = status;
  o.out = out;
  o.state = std::move(state);
  o.changes = std::move(changes);
  return o;
}

// Whether the judgement lists the run as `kind`, in its place or besides.
bool listedAs(const sweep::Judgement& j, Outcome kind) {
  return j.outcome == kind || std::find(j.also.begin(), j.also.end(), kind) != j.also.end();
}

// What the sweep knows of a run failed by `hook` in a step of `program`.
sweep::RunFacts failedBy(const std::string& hook, const char* program = "quendix") {
  sweep::RunFacts facts;
  facts.hook = json::parse(hook);
  facts.program = program;
  return facts;
}

// A policy's earlier writes put back after a later one is refused: where
// the snapshot held no value of a unit's parameter (read as zero), the 0
// the put-back writes there is the value it read, nothing of its own (the
// run's state as the sweep observes it). Any other value, or a 0 where an
// absent value is not read as zero, decided.
TEST(SweepJudge, APutBackToAnAbsentUnitParameterLeavesNothingOfItsOwn) {
  const std::string at = "/qzControllers/0/units/0/params/0x300~122";
  sweep::Baseline base;
  base.snapshot.state = {{"/qzControllers/0/units/0/number", "0"}};
  base.run = observed(0, "Setting policy for the new unit ... Done.\n",
                      {{"/qzControllers/0/units/0/number", "0"}, {at, "256"}, {"/qzControllers/0/units/0/params/0x300~123", "256"}},
                      {"set 22", "set 23"});
  const char* failed = "Setting policy for the new unit ...Failed.\n(0x03:0x010C): Parameter index does not exist\n";
  struct Case {
    const char* name;
    const char* state;
    Outcome outcome;
  } cases[] = {
      {"put back to the zero read", R"({"qzControllers":[{"units":[{"number":0,"params":{"0x300/22":0}}]}]})",
       Outcome::kNamed},
      {"left otherwise", R"({"qzControllers":[{"units":[{"number":0,"params":{"0x300/22":1}}]}]})", Outcome::kF2},
      {"a controller's parameter", R"({"qzControllers":[{"params":{"0x403/26":0},"units":[{"number":0}]}]})",
       Outcome::kF2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = sweep::observe(1, 0, false, failed, "", json::parse(c.state), {}, "/tmp/r7");
    run.changes = {"set 22", "put back 22"};
    sweep::RunFacts facts;
    facts.change = true;
    facts.hook = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x53","qzParam":"0x300/23","fwError":"0x010C","count":1})");
    facts.program = "ombrix";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
}

// A write the baseline sends, sent once more after a later one was
// refused (the put-back of a new unit's policy), that leaves its target as
// the snapshot held it made nothing; one that leaves a value of its own, or
// a write the baseline never sends, decided.
TEST(SweepJudge, AWriteSentAgainLeavingItsTargetAsBeforeIsNoChange) {
  const auto write = [](int param) {
    return R"({"changed":true,"control":"0x108","controller":0,"kind":"qz","opcode":"0x53","param":"0x300/)" +
           std::to_string(param) + "\"}";
  };
  sweep::Baseline base;
  base.run = observed(0, "Creating unit ... Done.\nSetting policy ... Done.\n",
                      {{"/qzControllers/0/units/0/number", "0"}, {"/qzControllers/0/units/0/kind", "5"}},
                      {write(21), write(22), write(23)});
  base.run.arrays = {"/qzControllers", "/qzControllers/0/units"};
  base.snapshot.state = {{"/qzControllers/0/id", "0"}};
  base.snapshot.arrays = {"/qzControllers"};
  const std::string failed = "Creating unit ... Done.\nSetting policy ...Failed.\n(0x03:0x010C): Parameter index does not exist\n";
  struct Case {
    const char* name;
    std::vector<std::string> changes;
    std::string left;  // unit 0's parameter 21 in the run, "" for none
    Outcome outcome;
  } cases[] = {
      {"put back as before", {write(21), write(22), write(21)}, "", Outcome::kNamed},
      {"put back to a value of its own", {write(21), write(22), write(21)}, "7", Outcome::kF2},
      {"a write the baseline never sends", {write(21), write(22), write(24)}, "", Outcome::kF2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = base.run;
    run.status = 1;
    run.out = failed;
    run.changes = c.changes;
    if (!c.left.empty()) run.state["/qzControllers/0/units/0/params/0x300~121"] = c.left;
    sweep::RunFacts facts =
        failedBy(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x53","qzParam":"0x300/23","fwError":"0x010C","count":1})",
                 "ombrix");
    facts.change = true;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
}

// A change refused whose put-back tells the host back: the host's list
// holds the snapshot's elements again, the one told back at its end. The
// notice the baseline did not send undid what the run began; one that
// leaves an element the snapshot did not hold decided it.
TEST(SweepJudge, APutBackThatReordersAListLeavesNothingOfItsOwn) {
  sweep::Baseline base;
  base.snapshot.state = {{"/v/0/t", "1"}, {"/v/1/t", "2"}, {"/v/2/t", "3"}};
  base.snapshot.arrays = {"/v"};
  base.run = observed(0, "Removing u2 ... Done.\n", {{"/v/0/t", "1"}, {"/v/1/t", "3"}}, {"remove 2", "delete 2"});
  base.run.arrays = {"/v"};
  const char* failed = "Removing u2 ... \n(0x03:0x010C): Parameter index does not exist\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> state;
    std::vector<std::string> changes;
    Outcome outcome;
  } cases[] = {
      {"told back, the list reordered", {{"/v/0/t", "1"}, {"/v/1/t", "3"}, {"/v/2/t", "2"}}, {"remove 2", "add 2"},
       Outcome::kNamed},
      {"told back in its place", {{"/v/0/t", "1"}, {"/v/1/t", "2"}, {"/v/2/t", "3"}}, {"remove 2", "add 2"},
       Outcome::kNamed},
      {"told of another", {{"/v/0/t", "1"}, {"/v/1/t", "3"}, {"/v/2/t", "4"}}, {"remove 2", "add 4"},
       Outcome::kF2},
      {"told back twice", {{"/v/0/t", "1"}, {"/v/1/t", "3"}, {"/v/2/t", "2"}, {"/v/3/t", "2"}},
       {"remove 2", "add 2", "add 2"}, Outcome::kF2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = observed(1, failed, c.state, c.changes);
    run.arrays = {"/v"};
    sweep::RunFacts facts;
    facts.fired = true;
    facts.change = true;
    facts.hook = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x15","fwError":"0x010C","count":1})");
    facts.program = "ombrix";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
  // The same for a list of pairs (the host's [target, LUN] entries): the
  // pair told back is an element of the outer list.
  sweep::Baseline pairs;
  pairs.snapshot.state = {{"/h/0/0", "0"}, {"/h/0/1", "0"}, {"/h/1/0", "1"}, {"/h/1/1", "0"}, {"/h/2/0", "2"}, {"/h/2/1", "0"}};
  pairs.snapshot.arrays = {"/h", "/h/0", "/h/1", "/h/2"};
  pairs.run = observed(0, "Removing u1 ... Done.\n", {{"/h/0/0", "0"}, {"/h/0/1", "0"}, {"/h/1/0", "2"}, {"/h/1/1", "0"}},
                       {"remove 1", "delete 1"});
  pairs.run.arrays = {"/h", "/h/0", "/h/1"};
  sweep::Observed toldBack =
      observed(1, failed,
               {{"/h/0/0", "0"}, {"/h/0/1", "0"}, {"/h/1/0", "2"}, {"/h/1/1", "0"}, {"/h/2/0", "1"}, {"/h/2/1", "0"}},
               {"remove 1", "add 1"});
  toldBack.arrays = pairs.snapshot.arrays;
  sweep::RunFacts facts;
  facts.fired = true;
  facts.change = true;
  facts.hook = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x15","fwError":"0x010C","count":1})");
  facts.program = "ombrix";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(pairs, toldBack, facts).outcome), std::string("named"));
  toldBack.state["/h/2/0"] = "3";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(pairs, toldBack, facts).outcome), std::string("F2"));
}

// A run against the run without the failure: absorbed, named, or one of
// the faults the sweep lists.
TEST(SweepJudge, ARunIsJudgedAgainstItsBaseline) {
  sweep::Baseline base;
  // The step sets /x, counts two events in /n and logs them in /log.
  base.run = observed(0, "Controller = 0\nStatus = Success\n",
                      {{"/x", "1"}, {"/y", "5"}, {"/n", "3"}, {"/log/0/code", "10"}, {"/log/1/code", "11"},
                       {"/log/2/code", "12"}},
                      {"c1"});
  base.run.arrays = {"/log"};
  base.snapshot.state = {{"/x", "0"}, {"/y", "5"}, {"/n", "1"}, {"/log/0/code", "10"}};
  base.snapshot.arrays = {"/log"};
  base.changing.state = {"/lock"};
  struct Case {
    const char* name;
    sweep::Observed run;
    bool fired;
    Outcome outcome;
  };
  auto with = [](sweep::Observed o, auto change) {
    change(o);
    return o;
  };
  const sweep::Observed same = base.run;
  const Case cases[] = {
      {"absorbed", same, true, Outcome::kSame},
      {"as the baseline where the baselines differ", with(same, [](auto& o) { o.state["/lock"] = "7"; }), true,
       Outcome::kSame},
      {"not reached", with(same, [](auto& o) { o.status = 0, o.out = "other\n"; }), false, Outcome::kNotReached},
      {"failed and named",
       observed(3, "Controller = 0\nStatus = Failure\nDescription = drive list not read (status 3)\n",
                {{"/x", "0"}, {"/y", "5"}, {"/n", "1"}, {"/log/0/code", "10"}}, {}),
       true, Outcome::kNamed},
      // Of the two events only the second logged: the count between, the
      // event in another place, no decision; but /x was set and the count
      // left between: the change is half made, and nothing says what was made.
      {"failed, half of it withheld",
       with(same,
            [](auto& o) {
              o.status = 3, o.out += "Failed: status 3\n", o.changes.clear(), o.state["/n"] = "2";
              o.state["/log/1/code"] = "12", o.state.erase("/log/2/code");
            }),
       true, Outcome::kF7},
      {"failed, half of it withheld, naming what was made",
       with(same,
            [](auto& o) {
              o.status = 3, o.out += "Failed: status 3\nVD 1 created\n", o.changes.clear(), o.state["/n"] = "2";
              o.state["/log/1/code"] = "12", o.state.erase("/log/2/code");
            }),
       true, Outcome::kNamed},
      {"an event neither logged", with(same, [](auto& o) { o.status = 3, o.out += "Failed\n", o.state["/log/1/code"] = "13"; }),
       true, Outcome::kF2},
      // The change withheld: what the firmware did otherwise after it is no
      // decision (the count as the baseline's beside it is a half-made change).
      {"an event neither logged after a withheld change",
       with(same,
            [](auto& o) {
              o.status = 3, o.out += "Failed: status 3\n", o.changes.clear(), o.state["/x"] = "0",
              o.state["/log/1/code"] = "13";
            }),
       true, Outcome::kF7},
      {"a change the baseline did not send after a withheld one",
       with(same, [](auto& o) { o.status = 3, o.out += "Failed\n", o.changes = {"c2"}; }), true, Outcome::kF2},
      // The close that ends a transfer the failure cut short: nothing lasts.
      {"a clean-up the baseline did not send, every value the snapshot's",
       observed(3, "Controller = 0\nStatus = Failure\nDescription = flash write failed (status 3)\n",
                {{"/x", "0"}, {"/y", "5"}, {"/n", "1"}, {"/log/0/code", "10"}}, {"c2"}),
       true, Outcome::kNamed},
      // The start-up's own changes made as in the baseline, the transfer's
      // undone: no decision; /x and the count are values of one object here
      // (the system's top level), so the change is half made.
      {"a clean-up the baseline did not send, the other values the baseline's",
       observed(3, "Controller = 0\nStatus = Failure\nDescription = flash write failed (status 3)\n",
                {{"/x", "0"}, {"/y", "5"}, {"/n", "3"}, {"/log/0/code", "10"}, {"/log/1/code", "11"},
                 {"/log/2/code", "12"}},
                {"c1", "c2"}),
       true, Outcome::kF7},
      {"a change the baseline did not send, a value left otherwise",
       observed(3, "Controller = 0\nStatus = Failure\nDescription = flash write failed (status 3)\n",
                {{"/x", "0"}, {"/y", "6"}, {"/n", "1"}, {"/log/0/code", "10"}}, {"c2"}),
       true, Outcome::kF2},
      {"a count past the baseline's", with(same, [](auto& o) { o.out += "Failed\n", o.state["/n"] = "4"; }), true,
       Outcome::kF2},
      // A failing run that sent only the baseline's changes decided nothing
      // of its own: a count past the baseline's is part of its change made.
      {"a count past the baseline's, failing with the baseline's changes",
       with(same, [](auto& o) { o.status = 3, o.out += "Failed: status 3\n", o.state["/n"] = "4"; }), true,
       Outcome::kF7},
      {"a count past the baseline's, failing with a change of its own",
       with(same,
            [](auto& o) { o.status = 3, o.out += "Failed: status 3\n", o.state["/n"] = "4", o.changes.push_back("c2"); }),
       true, Outcome::kF2},
      {"exit 0, other output", with(same, [](auto& o) { o.out = "Controller = 0\n"; }), true, Outcome::kF1},
      {"exit 0, a line more, not retried", with(same, [](auto& o) { o.out += "Flash open failed. Retrying...\n"; }),
       true, Outcome::kF1},
      {"exit 0, the change withheld", with(same, [](auto& o) { o.changes.clear(), o.state["/x"] = "0"; }), true,
       Outcome::kF1},
      {"a state value neither had", with(same, [](auto& o) { o.state["/x"] = "2"; }), true, Outcome::kF2},
      {"a value removed", with(same, [](auto& o) { o.state.erase("/y"); }), true, Outcome::kF2},
      {"a change the baseline did not send", with(same, [](auto& o) { o.changes.push_back("c2"); }), true,
       Outcome::kF2},
      {"failed naming nothing", with(same, [](auto& o) { o.status = 3; }), true, Outcome::kF3},
      // A line printed once more than in the baseline is new, but
      // "Controller = 0" names nothing (see TheReportIsReadForWhatItNamesAndShows).
      {"failed, a line printed once more than in the baseline",
       with(same, [](auto& o) { o.status = 3, o.out += "Controller = 0\n"; }), true, Outcome::kF3},
      {"failed, only a brace more", with(same, [](auto& o) { o.status = 3, o.out += "  },\n\n"; }), true,
       Outcome::kF3},
      {"failed naming nothing, lines in another order",
       with(same, [](auto& o) { o.status = 3, o.out = "Status = Success\nController = 0\n"; }), true, Outcome::kF3},
      {"failed with lines missing only", with(same, [](auto& o) { o.status = 3, o.out = "Controller = 0\n"; }), true,
       Outcome::kF3},
      {"killed", with(same, [](auto& o) { o.status = 139, o.signal = 11; }), true, Outcome::kF4},
      {"timed out", with(same, [](auto& o) { o.status = 137, o.signal = 9, o.timedOut = true; }), true,
       Outcome::kF4},
      {"a sanitizer report", with(same, [](auto& o) { o.status = 1, o.err = "==1==ERROR: AddressSanitizer: x\n"; }),
       true, Outcome::kF4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.fired = c.fired;
    facts.hook = json::parse(R"({"controller":0,"opcode":"0x01010000","status":3})");
    facts.program = "quendix";
    const sweep::Judgement j = sweep::judge(base, c.run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    EXPECT_EQ(sweep::isFault(j.outcome), sweep::isFault(c.outcome));
  }
  // A retried request: the run as the baseline with a line naming the
  // failure recovered; a line missing, a value of the snapshot's or a
  // line that names nothing is no recovery.
  const sweep::Observed notice = with(same, [](auto& o) { o.out += "Flash open failed. Retrying...\n"; });
  EXPECT_EQ(sweep::judge(base, notice, true, true).outcome, Outcome::kRecovered);
  EXPECT_FALSE(sweep::isFault(Outcome::kRecovered));
  EXPECT_EQ(sweep::judge(base, with(notice, [](auto& o) { o.out.erase(0, o.out.find('\n') + 1); }), true, true).outcome,
            Outcome::kF1);
  EXPECT_EQ(sweep::judge(base, with(notice, [](auto& o) { o.state["/x"] = "0"; }), true, true).outcome, Outcome::kF1);
  EXPECT_EQ(sweep::judge(base, with(same, [](auto& o) { o.out += "  },\n"; }), true, true).outcome, Outcome::kF1);
  // A notice in the middle of a line the baseline prints; two notices apart
  // are two changes, no recovery.
  EXPECT_EQ(sweep::judge(base, with(same, [](auto& o) { o.out.insert(o.out.find("Status"), "Read failed. Retrying... \n"); }),
                         true, true)
                .outcome,
            Outcome::kRecovered);
  EXPECT_EQ(sweep::judge(base, with(notice, [](auto& o) { o.out.insert(0, "Retrying...\n"); }), true, true).outcome,
            Outcome::kF1);
  // The notice on the screen and in the log file the run wrote: one piece
  // in each.
  sweep::Baseline logged = base;
  logged.run.out += "--- file tool.log\nstarted\ndone\n";
  const sweep::Observed twice = with(logged.run, [](auto& o) {
    o.out.insert(o.out.find("Status"), "Busy. Retrying...\n");
    o.out.insert(o.out.find("done"), "Busy. Retrying...\n");
  });
  EXPECT_EQ(sweep::judge(logged, twice, true, true).outcome, Outcome::kRecovered);
  EXPECT_EQ(sweep::judge(logged, with(twice, [](auto& o) { o.out += "--- file other.log\nBusy\n"; }), true, true).outcome,
            Outcome::kF1);
  // With J the notice goes to standard error alone.
  EXPECT_EQ(sweep::judge(base, with(same, [](auto& o) { o.err = "Flash open failed. Retrying...\n"; }), true, true).outcome,
            Outcome::kRecovered);
  // A baseline that failed: a run that exits 0 instead is listed; one that
  // fails as it did, printing what it printed, only withheld a change.
  sweep::Baseline failed = base;
  failed.run.status = 3;
  EXPECT_EQ(sweep::judge(failed, same, true).outcome, Outcome::kF1);
  sweep::Observed asFailed = with(same, [&](auto& o) { o.status = 3, o.changes.clear(), o.state = base.snapshot.state; });
  EXPECT_EQ(sweep::judge(failed, asFailed, true).outcome, Outcome::kWithheld);
  asFailed.status = 4;
  EXPECT_EQ(sweep::judge(failed, asFailed, true).outcome, Outcome::kF3);
  // A setting made, a later one refused and the first put back by a
  // request the baseline does not send: the firmware's count of the
  // settings' notes left between the snapshot's and the baseline's lasts
  // as no value of the run's own; a setting left otherwise does.
  {
    sweep::Baseline settings;
    settings.snapshot.state = {{"/mode", "0"}, {"/delay", "0"}, {"/eventLog/nextSeq", "10"}};
    settings.run = observed(0, "Status = Success\n", {{"/mode", "1"}, {"/delay", "12"}, {"/eventLog/nextSeq", "12"}},
                            {"mode", "delay"});
    const std::string refused = "Status = Failure\nThe delay could not be read back (status 0x3)\n";
    EXPECT_EQ(sweep::judge(settings,
                           observed(3, refused, {{"/mode", "0"}, {"/delay", "0"}, {"/eventLog/nextSeq", "11"}},
                                    {"mode", "mode back"}),
                           true)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(settings,
                           observed(3, refused, {{"/mode", "2"}, {"/delay", "0"}, {"/eventLog/nextSeq", "11"}},
                                    {"mode", "mode back"}),
                           true)
                  .outcome,
              Outcome::kF2);
  }
  // A key change the controller refuses leaves nothing that lasts; a run
  // whose confirmation failed and which withdrew the prepared key by a
  // request the baseline does not send left every value as the baseline
  // did. One that left the prepared key made it.
  {
    sweep::Baseline refused;
    refused.snapshot.state = {{"/key", "a"}, {"/pending", ""}, {"/eventLog/nextSeq", "10"}};
    refused.run = observed(72, "Status = Failure\nDescription = the old key is refused (status 72)\n",
                           {{"/key", "a"}, {"/pending", ""}, {"/eventLog/nextSeq", "11"}}, {"prepare", "confirm"});
    const std::string failed = "Status = Failure\nDescription = the confirmation failed (status 0x3)\n";
    sweep::RunFacts facts;
    facts.fired = true;
    facts.change = true;
    facts.hook = json::parse(R"({"opcode":"0x01150700","controller":0,"status":3,"count":1})");
    facts.program = "quendix";
    EXPECT_EQ(sweep::judge(refused,
                           observed(3, failed, {{"/key", "a"}, {"/pending", ""}, {"/eventLog/nextSeq", "11"}},
                                    {"prepare", "withdraw"}),
                           facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(refused,
                           observed(3, failed, {{"/key", "a"}, {"/pending", "b"}, {"/eventLog/nextSeq", "10"}},
                                    {"prepare", "withdraw"}),
                           facts)
                  .outcome,
              Outcome::kF2);
  }
  // A drive's pending SCT exchange (a log read through it) left with its
  // reply half read: no setting lasts in it, nor in the count of the
  // challenges the drive gave. Its unlock state does.
  {
    sweep::Baseline exchange;
    exchange.snapshot.state = {{"/controllers/0/drives/0/deviceId", "12"}};
    exchange.snapshot.arrays = {"/controllers", "/controllers/0/drives"};
    exchange.run = observed(0, "COMMAND SUCCESSFUL\n",
                            {{"/controllers/0/drives/0/deviceId", "12"},
                             {"/controllers/0/drives/0/sct/action", "50689"},
                             {"/controllers/0/drives/0/sct/replyOffset", "1024"},
                             {"/controllers/0/drives/0/sct/unlocked", "true"},
                             {"/controllers/0/drives/0/sct/unlockLevel", "1"},
                             {"/controllers/0/drives/0/sct/challenges", "1"}},
                            {"write", "status", "data"});
    exchange.run.arrays = exchange.snapshot.arrays;
    const std::string failed = "Failed to read the SCT status (status 0x3)\n";
    sweep::Observed halfRead = observed(3, failed,
                                        {{"/controllers/0/drives/0/deviceId", "12"},
                                         {"/controllers/0/drives/0/sct/action", "50689"},
                                         {"/controllers/0/drives/0/sct/replyOffset", "0"},
                                         {"/controllers/0/drives/0/sct/unlocked", "true"},
                                         {"/controllers/0/drives/0/sct/unlockLevel", "1"},
                                         {"/controllers/0/drives/0/sct/challenges", "2"}},
                                        {"write"});
    halfRead.arrays = exchange.snapshot.arrays;
    EXPECT_EQ(sweep::judge(exchange, halfRead, true).outcome, Outcome::kNamed);
    halfRead.state["/controllers/0/drives/0/sct/unlockLevel"] = "0";
    EXPECT_EQ(sweep::judge(exchange, halfRead, true).outcome, Outcome::kF7);
  }
}

// The output's difference in the lines' order: what the run printed in
// place of the baseline's lines.
TEST(SweepJudge, TheDiffListsTheLinesInPlaceOfTheBaselines) {
  sweep::Baseline base;
  base.run = observed(0, "a\nb\nc\nd\n", {}, {});
  const sweep::Judgement j = sweep::judge(base, observed(3, "a\nc\nx\nd\n", {}, {}), true);
  EXPECT_EQ(j.diff, (std::vector<std::string>{"- b", "+ x"}));
  EXPECT_EQ(j.outcome, Outcome::kF3);  // "x" names nothing
}

// Two runs without a failure in different seconds: a clock reading in the
// output and a time sent are left out of the comparison.
TEST(SweepJudge, WhatTwoRunsWithoutAFailureDisagreeOnIsMasked) {
  sweep::Observed a = observed(0, "Time: 12:00:01\nok\n", {}, {});
  a.requests = {R"({"kind":"dcmd","opcode":"0x01","data":"0102"})", R"({"kind":"dcmd","opcode":"0x02"})"};
  sweep::Observed b = a;
  b.out = "Time: 12:00:02\nok\n";
  b.requests[0] = R"({"kind":"dcmd","opcode":"0x01","data":"0103"})";
  sweep::Volatile v;
  std::string why;
  ASSERT_TRUE(sweep::stableBaseline(a, b, &v, &why)) << why;
  EXPECT_EQ(v.lineShapes, (std::set<std::string>{"Time: ##:##:##"}));
  EXPECT_EQ(sweep::maskLines("Time: 13:14:15\nok", v), "Time: ##:##:##\nok");
  EXPECT_EQ(sweep::maskRequest(R"({"kind":"dcmd","opcode":"0x01","data":"ffff"})", v),
            R"({"data":"*","kind":"dcmd","opcode":"0x01"})");
  EXPECT_EQ(sweep::maskRequest(R"({"kind":"dcmd","opcode":"0x03","data":"ffff"})", v),
            R"({"kind":"dcmd","opcode":"0x03","data":"ffff"})");
  // A run whose clock reads otherwise is the baseline.
  sweep::Baseline base;
  base.run = sweep::masked(a, v);
  base.changing = v;
  sweep::Observed run = a;
  run.out = "Time: 23:59:59\nok\n";
  EXPECT_EQ(sweep::judge(base, run, true).outcome, Outcome::kSame);
  // Other words in a line, another request or another count of them: not judged.
  sweep::Observed words = b, requests = b, fewer = b;
  words.out = "Date: 12:00:02\nok\n";
  requests.requests[1] = R"({"kind":"dcmd","opcode":"0x04"})";
  fewer.requests.pop_back();
  for (const sweep::Observed* other : {&words, &requests, &fewer}) {
    EXPECT_FALSE(sweep::stableBaseline(a, *other, &v, &why));
    EXPECT_FALSE(why.empty());
  }
}

// A clock line learned from two runs without a failure: a run on the
// other side of midnight or of noon reads another weekday and AM or PM
// too, and is the baseline all the same; the same words elsewhere, or
// other words in the clock's line, are not masked.
TEST(SweepJudge, AClockLineIsMaskedAcrossMidnightAndNoon) {
  struct Case {
    const char* name;
    const char* first;   // the baseline's two runs
    const char* second;
    bool stable;
    const char* run;     // a run's line, judged beside them
    Outcome outcome;
  } cases[] = {
      {"the run after midnight", "Date/Time:  Sun Jan  3 11:58:10 PM", "Date/Time:  Sun Jan  3 11:58:11 PM", true,
       "Date/Time:  Mon Jan  4 12:00:55 AM", Outcome::kSame},
      {"the run after noon", "Date/Time:  Mon Jan  4 11:59:58 AM", "Date/Time:  Mon Jan  4 11:59:59 AM", true,
       "Date/Time:  Mon Jan  4 12:00:01 PM", Outcome::kSame},
      {"full names, lower case", "at 11:59:58 pm on Sunday", "at 11:59:59 pm on Sunday", true,
       "at 12:00:03 am on Monday", Outcome::kSame},
      {"the baseline's runs on either side of midnight", "Date/Time:  Sun Jan  3 11:59:59 PM",
       "Date/Time:  Mon Jan  4 12:00:00 AM", true, "Date/Time:  Mon Jan  4 12:00:07 AM", Outcome::kSame},
      // The clock's line with another word than a clock's: the value it
      // labels was read otherwise.
      {"another word in the clock's line", "Date/Time:  Sun Jan  3 11:58:10 PM", "Date/Time:  Sun Jan  3 11:58:11 PM",
       true, "Date/Time:  Sun Feb  3 11:58:12 PM", Outcome::kF1},
      // A line holding no time of day keeps its words: a weekday that
      // differs there is no clock's.
      {"a weekday without a time", "Schedule: Sun, every 1 weeks", "Schedule: Sun, every 2 weeks", true,
       "Schedule: Mon, every 1 weeks", Outcome::kF1},
      {"a weekday without a time, the baseline's runs", "Schedule: Sun, every 1 weeks", "Schedule: Mon, every 1 weeks",
       false, "", Outcome::kSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::Observed a = observed(0, std::string(c.first) + "\nok\n", {}, {});
    const sweep::Observed b = observed(0, std::string(c.second) + "\nok\n", {}, {});
    sweep::Volatile v;
    std::string why;
    ASSERT_EQ(sweep::stableBaseline(a, b, &v, &why), c.stable) << why;
    if (!c.stable) continue;  // the step is not judged
    sweep::Baseline base;
    base.run = sweep::masked(a, v);
    base.changing = v;
    EXPECT_EQ(sweep::judge(base, observed(0, std::string(c.run) + "\nok\n", {}, {}), true).outcome, c.outcome);
  }
}

// A run that moved what the case's hooks met, judged again without them,
// keeps its judgement with them for a reason of absence that names no
// read, and for the case's own failure named no more only where the pins
// met what they met in the baseline.
TEST(SweepJudge, AMovedRunKeepsItsJudgementWithTheCasesHooks) {
  auto judgement = [](Outcome outcome, std::vector<Outcome> also, std::vector<std::string> diff) {
    sweep::Judgement j;
    j.outcome = outcome;
    j.also = std::move(also);
    j.diff = std::move(diff);
    return j;
  };
  const std::string unnamed =
      "withheld past the read: the case's own failure, met as in the baseline, named no more: TESSMAR3: failure";
  struct Case {
    const char* name;
    sweep::Judgement hooked, alone;
    bool pinsMet, kept;
  } cases[] = {
      {"the case's failure named no more, pins met", judgement(Outcome::kF9, {}, {unnamed}),
       judgement(Outcome::kNamed, {}, {}), true, true},
      {"the case's failure named no more, a pin met elsewhere", judgement(Outcome::kF9, {}, {unnamed}),
       judgement(Outcome::kNamed, {}, {}), false, false},
      {"withheld alone too", judgement(Outcome::kF9, {}, {unnamed}), judgement(Outcome::kF9, {}, {"- a"}), true,
       false},
      {"withheld past the run's own read only", judgement(Outcome::kF9, {}, {"withheld past the read: 3 of 4 lines"}),
       judgement(Outcome::kNamed, {}, {}), true, false},
      // A false reason is the run's whatever the case's failure did.
      {"a false reason, a pin met elsewhere", judgement(Outcome::kF3, {Outcome::kF5}, {}),
       judgement(Outcome::kNamed, {}, {}), false, true},
      {"a false reason alone too", judgement(Outcome::kF5, {}, {}), judgement(Outcome::kF5, {}, {}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::keepsHookedJudgement(c.hooked, c.alone, c.pinsMet), c.kept);
  }
}

// The case's own failure named no more with the case's hooks, and named
// alone: kept only where some hook of the case's was pinned and every pin
// met. A run of a case with no pins that moved what its hooks met moved
// the case's failure (a controller not read at all sends none of the
// case's requests).
TEST(SweepJudge, TheCasesFailureNamedNoMoreIsKeptOnlyWherePinsHeld) {
  sweep::Judgement hooked;
  hooked.outcome = Outcome::kF9;
  hooked.diff = {"withheld past the read: the case's own failure, met as in the baseline, named no more: TESSMAR3: "
                 "failure getting device info; dev Index = 1, ZOLLIB Status = 0x00000001"};
  sweep::Judgement alone;
  alone.outcome = Outcome::kNamed;
  const json pin = {{"adapter", 0}, {"function", "0x16"}, {"command", "0x25"}, {"count", 1}, {"iocStatus", "0x0004"}};
  auto pinsOf = [](bool pinned, std::vector<json> pins) {
    sweep::CasePins p;
    p.pinned = pinned;
    p.pins = std::move(pins);
    p.hooks = json::array();
    for (const json& h : p.pins) p.hooks.push_back(h);
    return p;
  };
  struct Case {
    const char* name;
    sweep::CasePins pins;
    bool met, kept;
  } cases[] = {
      {"no counted hook of the case's", pinsOf(false, {}), true, false},
      {"counted hooks, none met in the baseline", pinsOf(true, {}), true, false},
      {"a pin, met as in the baseline", pinsOf(true, {pin}), true, true},
      {"a pin, met elsewhere", pinsOf(true, {pin}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sweep::caseHooksHeld(c.pins, c.met), c.kept);
    EXPECT_EQ(sweep::keepsHookedJudgement(hooked, alone, sweep::caseHooksHeld(c.pins, c.met)), c.kept);
  }
}

TEST(SweepJudge, TwoRunsWithoutAFailureTellWhatIsNotJudged) {
  const sweep::Observed a = observed(0, "x\n", {{"/lock/holder", "101"}, {"/x", "1"}}, {"c1"});
  struct Case {
    const char* name;
    sweep::Observed b;
    bool stable;
    std::set<std::string> unstable;
  };
  sweep::Observed pid = a, output = a, requests = a;
  pid.state["/lock/holder"] = "102";
  output.out = "y\n";
  requests.requests = {"r"};
  const Case cases[] = {
      {"the same", a, true, {}},
      {"another process id in the state", pid, true, {"/lock/holder"}},
      {"other output", output, false, {}},
      {"other requests", requests, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Volatile v;
    std::string why;
    EXPECT_EQ(sweep::stableBaseline(a, c.b, &v, &why), c.stable);
    EXPECT_EQ(v.state, c.unstable);
    EXPECT_EQ(why.empty(), c.stable);
  }
}

// The run's paths and the caller's process id do not count.
TEST(SweepJudge, ObservingLeavesOutWhatDiffersBetweenIdenticalRuns) {
  // A unit's stored parameter written 0 reads as one never written; any
  // other value, or another object's parameter, is kept.
  const json unit = {{"number", 2}, {"params", {{"0x300/21", 0}, {"0x300/22", 256}, {"autoVerify", 0}}}};
  const json state = {{"hooks", {{"status", json::array({{{"opcode", 1}}})}}},
                      {"flash", {{"file", "/tmp/r7/system.json.d/flash/a"}}},
                      {"drives", json::array({1, 2})},
                      {"empty", json::object()},
                      {"qzControllers", json::array({{{"params", {{"0x407/5", 0}}}, {"units", json::array({unit})}}})}};
  const std::vector<json> journal = {entry(R"({"kind":"mpi","caller":99,"function":"0x04","changed":true})"),
                                     entry(R"({"kind":"dcmd","opcode":"0x01"})")};
  const sweep::Observed o = sweep::observe(1, 0, false, "see /tmp/r7/work/x\n", "", state, journal, "/tmp/r7");
  EXPECT_EQ(o.out, "see ${RUN}/work/x\n");
  EXPECT_EQ(o.state, (std::map<std::string, std::string>{{"/flash/file", "\"${RUN}/system.json.d/flash/a\""},
                                                          {"/drives/0", "1"},
                                                          {"/drives/1", "2"},
                                                          {"/empty", "{}"},
                                                          {"/qzControllers/0/params/0x407~15", "0"},
                                                          {"/qzControllers/0/units/0/number", "2"},
                                                          {"/qzControllers/0/units/0/params/0x300~122", "256"},
                                                          {"/qzControllers/0/units/0/params/autoVerify", "0"}}));
  EXPECT_EQ(o.arrays, (std::set<std::string>{"/drives", "/qzControllers", "/qzControllers/0/units"}));
  EXPECT_EQ(o.requests, (std::vector<std::string>{R"({"changed":true,"function":"0x04","kind":"mpi"})",
                                                  R"({"kind":"dcmd","opcode":"0x01"})"}));
  EXPECT_EQ(o.changes, (std::vector<std::string>{R"({"changed":true,"function":"0x04","kind":"mpi"})"}));
}

// A report the run sent to a file is read with its output; images and
// links are not.
TEST(SweepJudge, TheTextFilesOfARunAreReadWithItsOutput) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "judge.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  auto write = [&](const fs::path& name, const std::string& body) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << body;
  };
  EXPECT_EQ(sweep::filesWritten(dir), "");
  write("logs/a.log", "Adapter 0: Failed\nExit Code: 0x03");
  write("b.txt", "");
  write("good.rom", std::string("MZ\0\1", 4));
  write("big.log", std::string((1u << 20) + 1, 'x'));
  fs::create_symlink(dir / "b.txt", dir / "c.txt");
  EXPECT_EQ(sweep::filesWritten(dir), "--- file b.txt\n--- file logs/a.log\nAdapter 0: Failed\nExit Code: 0x03\n");
  EXPECT_EQ(sweep::filesWritten(dir / "none"), "");
  fs::remove_all(dir);
}

// One of two like changes withheld is seen as withheld; an event logged in
// another place, with another running number, is no decision.
TEST(SweepJudge, ChangesAreMatchedOneForOneAndLogEntriesWithoutTheirNumber) {
  sweep::Baseline base;
  // The step takes two drives out, each a like request, each logged.
  base.run = observed(0, "Removing /c0/u0 ... Done.\n",
                      {{"/unit", "absent"}, {"/log/0/code", "25"}, {"/log/0/port", "0"}, {"/log/0/sequence", "1"},
                       {"/log/1/code", "25"}, {"/log/1/port", "1"}, {"/log/1/sequence", "2"}},
                      {"remove", "remove"});
  base.run.arrays = {"/log"};
  base.snapshot.state = {{"/unit", "made"}};
  const std::string failed = "Removing /c0/u0 ... Failed.\n(0x03:0x010C): Parameter index does not exist\n";
  // The firmware's error with its code names the failure.
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","fwError":"0x010C"})");
  facts.program = "ombrix";
  // One removal refused: what the firmware then did is no decision, but
  // the unit left between is the change half made.
  sweep::Observed one = observed(1, failed, {{"/unit", "half"}}, {"remove"});
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, one, facts).outcome), std::string("F7"));
  one.out += "The unit /c0/u0 is left half removed.\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, one, facts).outcome), std::string("named"));
  // Both sent, logged the other way round.
  sweep::Observed swapped = observed(1, failed,
                                     {{"/unit", "absent"}, {"/log/0/code", "25"}, {"/log/0/port", "1"},
                                      {"/log/0/sequence", "1"}, {"/log/1/code", "25"}, {"/log/1/port", "0"},
                                      {"/log/1/sequence", "2"}},
                                     {"remove", "remove"});
  swapped.arrays = {"/log"};
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, swapped, facts).outcome), std::string("named"));
  // An entry neither run logged stays a decision.
  sweep::Observed other = swapped;
  other.state["/log/0/port"] = "7";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, other, facts).outcome), std::string("F2"));
}

}  // namespace

namespace {

// What a run's new lines name, the reasons they give and the values of the
// baseline's report they show otherwise: each row a run of a display whose
// baseline printed `report`, judged with its hook.
TEST(SweepJudge, TheReportIsReadForWhatItNamesAndShows) {
  const std::string report =
      "Controller = 1\nStatus = Success\nDescription = None\n\nController Status = Optimal\n"
      "Device is a Enclosure services device\nCached Drives = 1\n";
  sweep::Baseline base;
  base.run = observed(0, report, {{"/c/0/x", "1"}}, {});
  base.run.arrays = {"/c"};
  base.snapshot.state = base.run.state;
  base.snapshot.arrays = base.run.arrays;
  const char* dcmd3 = R"({"controller":0,"opcode":"0x02010000","status":3})";
  const char* dcmd4 = R"({"controller":0,"opcode":"0x02010000","status":4})";
  const char* qz = R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","fwError":"0x010C"})";
  const char* mpi = R"({"adapter":0,"function":"0x00","command":"0x12","iocStatus":"0x0004"})";
  const char* eio = R"({"controller":0,"opcode":"0x02010000","errno":"EIO"})";
  const char* frameEio = R"({"controller":0,"frame":4,"command":"0x12","errno":"EIO"})";
  const char* callbackEio = R"({"callback":18,"errno":"EIO"})";
  const char* mpiEio = R"({"adapter":0,"function":"0x03","errno":"EIO"})";
  const char* adapterEio = R"({"adapter":0,"ioctl":"0xC0384C11","errno":"EIO"})";
  const char* qzEio = R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","errno":"EIO"})";
  const char* wide = R"({"controller":0,"opcode":"0x02010000","status":32791})";
  const char* low0 = R"({"controller":0,"opcode":"0x02010000","status":256})";
  const char* dcmd255 = R"({"controller":0,"opcode":"0x02010000","status":255})";
  const std::string failure = "Controller = 1\nStatus = Failure\n";
  struct Case {
    const char* name;
    const char* hook;
    const char* program;
    int status;
    std::string out;
    Outcome outcome;
    std::vector<Outcome> also;
  };
  const Case cases[] = {
      // What names the failure: what could not be read, or the status.
      {"what could not be read", dcmd3, "quendix", 3,
       failure + "Description = Failed to get Physical Drive Information\n", Outcome::kNamed, {}},
      {"a value marked unread", dcmd3, "quendix", 3, report + "Controller Status = Unread\n", Outcome::kNamed, {}},
      {"the request's status", dcmd3, "quendix", 3, failure + "Description = Drive list (status 3)\n", Outcome::kNamed,
       {}},
      {"the status in hex", dcmd3, "quendix", 3, failure + "Adapter 0: drive list: status 0x03\n", Outcome::kNamed, {}},
      {"the firmware's error with its code", qz, "ombrix", 1, "Enabling ... Failed.\n(0x03:0x010C): Parameter index\n",
       Outcome::kNamed, {}},
      {"an IOC status", mpi, "tessmar3", 1, "INQUIRY: IOCStatus = 0x0004\n", Outcome::kNamed, {}},
      {"an errno", eio, "quendix", 255, "Events could not be enabled (errno 5)\n", Outcome::kNamed, {}},
      {"a read named by its call", dcmd3, "quendix", 3, failure + "Description = getOem failed\n", Outcome::kNamed, {}},
      // What names nothing: the exit line, the status block, an error
      // code alone, another status than the request's.
      {"the exit code alone", dcmd3, "quendix", 3, "Exit Code: 0x03\n", Outcome::kF3, {}},
      {"the status block alone", dcmd3, "quendix", 3, failure + "Description = Failed\nErrCd = 3\n", Outcome::kF3, {}},
      {"a table's error code alone", dcmd3, "quendix", 3, failure + "Ctrl Status ErrCd\n   1 Failed     3\n",
       Outcome::kF3, {}},
      {"another status", dcmd3, "quendix", 3, failure + "Description = Drive list (status 4)\n", Outcome::kF3, {}},
      // A reason of absence or refusal, with nothing naming the read.
      {"no drive found", dcmd3, "quendix", 255, failure + "Description = No drive found!\n", Outcome::kF5,
       {Outcome::kF8}},
      {"not in an appropriate state", dcmd3, "quendixkl", 3, "Drive is not in appropriate state.\n", Outcome::kF5, {}},
      // The text of status 3 in a table's row names nothing.
      {"invalid arguments", dcmd3, "quendix", 3, failure + "   1 Failed     3 invalid arguments\n", Outcome::kF3, {}},
      {"an invalid number", dcmd3, "quendixkl", 255, failure + "Description = Invalid JBOD number\n", Outcome::kF5,
       {Outcome::kF8}},
      {"a reason beside the read's failure", dcmd3, "quendix", 3,
       failure + "Description = No drive found!\nDrive list could not be read (status 3)\n", Outcome::kNamed, {}},
      // A value of the report from the failed read.
      {"a state shown as another", dcmd3, "quendix", 3,
       "Controller = 1\nStatus = Failure\nDescription = Failed to get drive list\n\nController Status = Unknown\n"
       "Device is a Enclosure services device\nCached Drives = 1\n",
       Outcome::kF6, {}},
      {"a sentence's object", mpi, "tessmar3", 0,
       "Controller = 1\nStatus = Success\nDescription = None\n\nController Status = Optimal\n"
       "Device is a Hard disk\nCached Drives = 1\n",
       Outcome::kF1, {Outcome::kF6}},
      {"a count", dcmd4, "quendix", 4,
       "Controller = 1\nStatus = Failure\nDescription = Failed to read the cache (status 4)\n\n"
       "Controller Status = Optimal\nDevice is a Enclosure services device\nCached Drives = 0\n",
       Outcome::kF6, {}},
      // Another controller's number is no value of this one's.
      {"a block numbered otherwise", dcmd3, "quendix", 3,
       "Controller = 2\nStatus = Failure\nDescription = Failed to get drive list\n\nController Status = Optimal\n"
       "Device is a Enclosure services device\nCached Drives = 1\n",
       Outcome::kNamed, {}},
      {"a value left empty", mpi, "tessmar3", 0,
       "Controller = 1\nStatus = Success\nDescription = None\n\nController Status :\n"
       "Device is a Enclosure services device\nCached Drives = 1\n",
       Outcome::kF1, {Outcome::kF6}},
      {"a section emptied", dcmd3, "quendix", 3,
       "Controller = 1\nStatus = Failure\nDescription = Failed to get drive list\n\nController Status = {}\n"
       "Device is a Enclosure services device\nCached Drives = 1\n",
       Outcome::kNamed, {}},
      {"values withheld, the failure named", dcmd3, "quendix", 3,
       "Controller = 1\nStatus = Failure\nDescription = Failed to get drive list\n\nController Status = Optimal\n",
       Outcome::kNamed, {}},
      // The failed request's status lost.
      {"another exit", dcmd3, "quendix", 255, failure + "Description = Failed to get drive list\n", Outcome::kF8, {}},
      {"another exit of ombrix", qz, "ombrix", 1, "(0x03:0x010C): Parameter index\n", Outcome::kNamed, {}},
      // A failed driver call exits as its library's status gives it (255
      // for 0x8017), never as that status's low byte.
      {"another exit for an errno", eio, "quendix", 23, "Drive list could not be read (errno 5)\n", Outcome::kF8,
       {}},
      {"an errno's exit", eio, "quendix", 255, "Drive list could not be read (errno 5)\n", Outcome::kNamed, {}},
      {"an IOC status's exit, as the IT/IR library gives it", mpi, "quendix", 255,
       "Page read failed (status 0x4004)\n", Outcome::kNamed, {}},
      {"an IOC status's exit, cut to its low byte", mpi, "quendix", 4, "Page read failed (status 0x4004)\n",
       Outcome::kF8, {}},
      {"an IOC status lost", mpi, "quendix", 3, "Page read failed (status 0x4004)\n", Outcome::kF8, {}},
      // ombrix and the utilities exit 1 for every failure.
      {"another exit of a utility", mpiEio, "tessmar3", 2, "IOC facts failed (status 52)\n", Outcome::kF8, {}},
      // A failed driver call reaches the product as its library's status:
      // the RAID library's and quendix's IT/IR library's 0x8017, the
      // message-passing library's 52 in tessmar and wendrop; ombrix's
      // library keeps the errno.
      {"the RAID library's status for an errno", eio, "quendix", 255, "Get BBU Status Failed (status 0x8017)\n",
       Outcome::kNamed, {}},
      {"the RAID library's status ending a sentence", eio, "quendix", 255,
       "Error reading firmware term log data (status 0x8017).\n", Outcome::kNamed, {}},
      {"the RAID library's status as an error code", eio, "quendix", 255,
       "beginCtlrPropUpdate failed with error code 32791\n", Outcome::kNamed, {}},
      {"the RAID library's status as rval", eio, "quendix", 255, "ProcessLibCommandCall failed; rval = 0x8017\n",
       Outcome::kNamed, {}},
      {"the RAID library's status of a frame", frameEio, "quendix", 255, "Pass-through failed (status 0x8017)\n",
       Outcome::kNamed, {}},
      {"the RAID library's status of a callback", callbackEio, "quendixkl", 255, "Events failed (status 32791)\n",
       Outcome::kNamed, {}},
      {"quendix's IT/IR library's status of an MPI request", mpiEio, "quendix", 255,
       "IOC facts failed (status 0x8017)\n", Outcome::kNamed, {}},
      {"quendix's IT/IR library's status of a driver call", adapterEio, "quendix", 255,
       "Adapter info failed (status 0x8017)\n", Outcome::kNamed, {}},
      {"the message-passing library's status of an MPI request", mpiEio, "tessmar3", 1,
       "IOC facts failed (status 52)\n", Outcome::kNamed, {}},
      {"the message-passing library's status in hex", adapterEio, "wendrop3", 1, "Adapter info failed (status 0x34)\n",
       Outcome::kNamed, {}},
      {"the RAID library's status from another library", mpiEio, "tessmar3", 1, "IOC facts failed (status 0x8017)\n",
       Outcome::kF3, {}},
      {"the message-passing library's status from quendix", adapterEio, "quendix", 255,
       "Adapter info failed (status 52)\n", Outcome::kF3, {}},
      {"a library's status from ombrix", qzEio, "ombrix", 1, "Enabling ... Failed (status 0x8017)\n", Outcome::kF3,
       {}},
      // Ombrix prints the errno its library keeps in hex, beside its class.
      {"ombrix's errno with its class", qzEio, "ombrix", 1,
       "The trigger event of [soft reset] on /c0 is left on: it could not be set back (0x09:0x0005).\n",
       Outcome::kNamed, {}},
      {"another errno with that class", qzEio, "ombrix", 1,
       "The trigger event of [soft reset] on /c0 is left on: it could not be set back (0x09:0x0004).\n",
       Outcome::kF3, {}},
      {"rval of another status", dcmd3, "quendix", 3, "ProcessLibCommandCall failed; rval = 0x8017\n",
       Outcome::kF3, {}},
      {"rval of the request's status", dcmd3, "quendix", 3, "ProcessLibCommandCall failed; rval = 0x03\n",
       Outcome::kNamed, {}},
      {"rval alone", eio, "quendix", 255, "ProcessLibCommandCall failed; rval = -1\n", Outcome::kF3, {}},
      // quendix's IT/IR library answers an IOC status as 0x4000 plus it.
      {"the IT/IR library's form of an IOC status", mpi, "quendix", 255,
       "GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x4004\n", Outcome::kNamed, {}},
      {"that form from another library", mpi, "tessmar3", 1, "Page request refused; rval = 0x4004\n", Outcome::kF3, {}},
      // A record named between get and failed.
      {"a record that could not be got", dcmd3, "quendix", 3, "  1 Failed -   Get BBU Properties Failed    3\n",
       Outcome::kNamed, {}},
      {"get and failed too far apart", dcmd3, "quendix", 3, "Get the one of the many records Failed\n", Outcome::kF3,
       {}},
      {"rval as part of a word", eio, "quendix", 255, "ProcessLibCommandCall failed; interval = 0x8017\n",
       Outcome::kF3, {}},
      // A status that does not fit a byte exits 255, never its low byte.
      {"a status above a byte exits 255", wide, "quendix", 255,
       failure + "Description = Drive list (status 0x8017)\n", Outcome::kNamed, {}},
      {"a status above a byte cut to its low byte", wide, "quendix", 23,
       failure + "Description = Drive list (status 0x8017)\n", Outcome::kF8, {}},
      {"a status whose low byte is 0 exits 255", low0, "quendix", 255,
       failure + "Description = Drive list (status 0x100)\n", Outcome::kNamed, {}},
      {"a byte's status exits as it is", dcmd255, "quendix", 255,
       failure + "Description = Drive list (status 0xFF)\n", Outcome::kNamed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.hook = json::parse(c.hook);
    facts.program = c.program;
    sweep::Observed run = base.run;
    run.status = c.status;
    run.out = c.out;
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    std::vector<std::string> also, want;
    for (Outcome o : j.also) also.push_back(sweep::outcomeName(o));
    for (Outcome o : c.also) want.push_back(sweep::outcomeName(o));
    EXPECT_EQ(also, want);
  }
  // A row's controller number is no value of the row: a controller that
  // cannot be read keeps its number and the others' rows move.
  sweep::Baseline rows = base;
  rows.run.out = "{\n\"Ctl\" : 2,\n\"Model\" : \"x\"\n}\n";
  sweep::Observed moved = rows.run;
  moved.status = 3;
  moved.out = "{\n\"Ctl\" : 3,\n\"Model\" : \"x\"\n}\nController 2 could not be read (status 0x3)\n";
  {
    sweep::RunFacts f;
    f.hook = json::parse(dcmd3);
    f.program = "quendix";
    EXPECT_EQ(sweep::judge(rows, moved, f).outcome, Outcome::kNamed);
  }
  // A change that failed is named by a line saying so (the command's
  // failure message); a read that failed is not.
  struct ChangeCase {
    const char* name;
    bool change;
    std::string out;
    Outcome outcome;
  };
  const ChangeCase changes[] = {
      {"the change's failure message", true, "Adapter 1: Failed to Perform Adapter Restart Operation.\nExit Code: 0x03\n",
       Outcome::kNamed},
      {"the change's exit code alone", true, "Exit Code: 0x03\n", Outcome::kF3},
      {"the change's status line alone", true, failure, Outcome::kF3},
      {"a read's failure said as the command's", false,
       "Adapter 1: Failed to Perform Adapter Restart Operation.\nExit Code: 0x03\n", Outcome::kF3},
  };
  for (const ChangeCase& c : changes) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"controller":0,"opcode":"0x01050000","status":3,"count":1})");
    facts.program = "quendix";
    facts.change = c.change;
    sweep::Observed run = base.run;
    run.status = 3;
    run.out = c.out;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
  // A line the baseline prints for its own failure, printed for a second
  // controller as well, is new and names the failure.
  sweep::Baseline failed = base;
  failed.run.status = 3;
  failed.run.out = "Controller = 0\nDrive list could not be read (status 3)\n";
  sweep::RunFacts facts;
  facts.hook = json::parse(dcmd3);
  facts.program = "quendix";
  sweep::Observed twice = failed.run;
  twice.out += "Controller = 1\nDrive list could not be read (status 3)\n";
  EXPECT_EQ(sweep::judge(failed, twice, facts).outcome, Outcome::kNamed);
  // A report written to a file is read file by file: a value there from
  // the failed read is listed; a failure named in it names it.
  sweep::Baseline logged = base;
  logged.run.out = "--- file show.log\n" + report;
  sweep::Observed inFile = logged.run;
  inFile.status = 3;
  inFile.out = "--- file show.log\nController = 1\nStatus = Failure\nDescription = Failed to get the drive list\n\n"
               "Controller Status = Unknown\n";
  sweep::Judgement j = sweep::judge(logged, inFile, facts);
  EXPECT_EQ(j.outcome, Outcome::kF6);
  EXPECT_EQ(j.diff.at(0), "value: Controller Status: Optimal -> Unknown");
  inFile.out = "--- file show.log\n" + failure + "Description = Failed to get the drive list\n";
  EXPECT_EQ(sweep::judge(logged, inFile, facts).outcome, Outcome::kNamed);
  // Values are read only where the run left the state as the baseline: a
  // change withheld shows the values as they still are.
  sweep::Observed withheld = base.run;
  withheld.status = 3;
  withheld.out = failure + "Description = Failed to set the policy (status 3)\n\nController Status = Degraded\n";
  withheld.state["/c/0/x"] = "0";
  sweep::Baseline changing = base;
  changing.snapshot.state["/c/0/x"] = "0";
  EXPECT_EQ(sweep::judge(changing, withheld, facts).outcome, Outcome::kNamed);
}

// A JSON report prints each cell of a row on a line of its own: a row
// (an object of scalar members in a list) one of whose members is marked
// unread is marked as a whole, as its table line in text is; the objects
// around it, the other rows and an object of properties are not.
TEST(SweepJudge, ARowMarkedUnreadInJsonIsMarkedAsAWhole) {
  struct Row {
    const char* slot;
    const char* state;
    const char* dg;
    const char* size;
  };
  struct Report {
    const char* status;
    const char* drives;
    Row rows[2];
    const char* model;
    const char* serial;
    bool nested = false;  // the first row holds a list of its own
  };
  auto document = [](const Report& r) {
    std::string text = "{\n\"Controllers\" : [\n\t{\n\t\"Command Status\" : {\n\t\t\"Controller\" : 3,\n"
                       "\t\t\"Status\" : \"" + std::string(r.status) + "\"\n\t},\n\t\"Response Data\" : {\n"
                       "\t\t\"Physical Drives\" : " + r.drives + ",\n\t\t\"PD LIST\" : [\n";
    for (int i = 0; i < 2; ++i) {
      const Row& row = r.rows[i];
      text += std::string("\t\t\t{\n\t\t\t\t\"EID:Slt\" : \"") + row.slot + "\",\n\t\t\t\t\"State\" : \"" + row.state +
              "\",\n\t\t\t\t\"DG\" : " + row.dg + ",\n";
      if (i == 0 && r.nested) text += "\t\t\t\t\"Paths\" : [\n\t\t\t\t\t\"0x5000\"\n\t\t\t\t],\n";
      text += std::string("\t\t\t\t\"Size\" : \"") + row.size + "\"\n\t\t\t}" + (i == 0 ? "," : "") + "\n";
    }
    text += std::string("\t\t],\n\t\t\"Basics\" : {\n\t\t\t\"Model\" : \"") + r.model +
            "\",\n\t\t\t\"Serial\" : \"" + r.serial + "\"\n\t\t}\n\t}\n\t}\n]\n}\n";
    return text;
  };
  const Row good0{"252:0", "UGood", "0", "558.911 GB"}, good1{"252:1", "UGood", "0", "372.611 GB"};
  const Row unread0{"252:0", "Unread", "\"-\"", "-"};
  const Report baseline{"Success", "2", {good0, good1}, "QOV 9300", "SV0E4D2A00"};
  sweep::Baseline base;
  base.run = observed(0, document(baseline), {}, {});
  sweep::Baseline nestedBase = base;
  {
    Report nested = baseline;
    nested.nested = true;
    nestedBase.run.out = document(nested);
  }
  struct Case {
    const char* name;
    Report run;
    Outcome outcome;
    std::vector<std::string> values;  // listed, in order
  };
  const Case cases[] = {
      {"a row marked unread, its other cells '-'", {"Failure", "2", {unread0, good1}, "QOV 9300", "SV0E4D2A00"},
       Outcome::kNamed, {}},
      {"another row's cell from the failed read",
       {"Failure", "2", {unread0, {"252:1", "UGood", "1", "372.611 GB"}}, "QOV 9300", "SV0E4D2A00"}, Outcome::kF6,
       {"value: DG: 0 -> 1"}},
      {"the count of the object around the row", {"Failure", "1", {unread0, good1}, "QOV 9300", "SV0E4D2A00"},
       Outcome::kF6, {"value: Physical Drives: 2 -> 1"}},
      {"an object of properties with one marked", {"Failure", "2", {good0, good1}, "Unread", "-"}, Outcome::kF6,
       {"value: Serial: SV0E4D2A00 -> -"}},
      {"a row holding a list of its own", {"Failure", "2", {unread0, good1}, "QOV 9300", "SV0E4D2A00", true},
       Outcome::kF6, {"value: DG: 0 -> -", "value: Size: 558.911 GB -> -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"adapter":1,"function":"0x04","page":"sasIoUnit.0","iocStatus":"0x0004"})");
    facts.program = "quendix";
    const sweep::Baseline& against = c.run.nested ? nestedBase : base;
    sweep::Observed run = against.run;
    run.status = 255;  // the IT/IR library's 0x4004
    run.out = document(c.run);
    const sweep::Judgement j = sweep::judge(against, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    std::vector<std::string> values;
    for (const std::string& d : j.diff)
      if (d.rfind("value: ", 0) == 0) values.push_back(d);
    EXPECT_EQ(values, c.values);
  }
}

// quendix arms each adapter's events at start-up (a registration, a
// change); an adapter whose arming fails is named on standard error and
// fails only the commands that reach it. A run whose only differences
// are that line and the arming withheld, and that sent the adapter no
// change after the last failed request (discovery still reads it), withheld
// it; any other is judged as before.
TEST(SweepJudge, AnAdaptersArmingWithheldAtStartUpFailsOnlyWhatReachesIt) {
  const std::string registration0 = R"({"adapter":0,"callback":20,"changed":true,"kind":"callback","mask":["0x30508000"]})";
  const std::string registration2 = R"({"adapter":2,"callback":20,"changed":true,"kind":"callback","mask":["0x30508000"]})";
  const std::string info0 = R"({"adapter":0,"callback":16,"kind":"callback"})";
  const std::string query0 = R"({"adapter":0,"callback":19,"kind":"callback"})";
  const std::string failed0 = R"({"adapter":0,"callback":19,"errno":5,"hook":"sweep","kind":"callback"})";
  const std::string read0 = R"({"adapter":0,"callback":18,"function":"0x04","kind":"mpi","page":"ioc.0"})";
  const std::string read2 = R"({"adapter":2,"callback":18,"function":"0x04","kind":"mpi","page":"ioc.0"})";
  const std::string write0 =
      R"({"adapter":0,"callback":18,"changed":true,"function":"0x04","kind":"mpi","page":"ioUnit.1"})";
  const std::string report = "Controller = 2\nStatus = Success\nDescription = Compare Firmware Version Succeeded\n";
  const std::string named = "Events of adapter 0x4000000 could not be enabled (status 0x8017)\n";
  sweep::Baseline base;
  base.run = observed(0, report, {{"/adapters/0/events/mask/0", "\"0x30508000\""}, {"/adapters/0/sasAddress", "\"5006\""},
                                  {"/adapters/2/events/mask/0", "\"0x30508000\""}},
                      {registration0, registration2});
  base.run.requests = {info0, query0, registration0, read0, read2, registration2, read2};
  base.snapshot.state = {{"/adapters/0/events/mask/0", "\"0xFFFFFFFF\""}, {"/adapters/0/sasAddress", "\"5005\""},
                         {"/adapters/2/events/mask/0", "\"0xFFFFFFFF\""}};
  auto with = [](sweep::Observed o, auto change) {
    change(o);
    return o;
  };
  // The arming of adapter 0 failed: named, its mask left, its registration
  // not sent; adapter 2 and the command as in the baseline.
  const sweep::Observed unarmed = with(base.run, [&](auto& o) {
    o.err = named;
    o.state["/adapters/0/events/mask/0"] = "\"0xFFFFFFFF\"";
    o.changes = {registration2};
    o.requests = {info0, failed0, read2, registration2, read2};
  });
  sweep::Baseline failing = base;
  failing.run.status = 255;
  failing.run.err = "No license for the compare\n";
  struct Case {
    const char* name;
    const sweep::Baseline* baseline;
    sweep::Observed run;
    const char* hook;
    Outcome outcome;
  };
  const char* hook0 = R"({"adapter":0,"callback":19,"errno":"EIO"})";
  const Case cases[] = {
      {"the arming withheld and named, the adapter left alone", &base, unarmed, hook0, Outcome::kWithheld},
      {"the same where the baseline failed", &failing,
       with(unarmed, [&](auto& o) { o.status = 255, o.err = "No license for the compare\n" + named; }), hook0,
       Outcome::kWithheld},
      {"discovery read the adapter after its failed arming", &base,
       with(unarmed, [&](auto& o) { o.requests.push_back(read0); }), hook0, Outcome::kWithheld},
      {"the command changed the adapter after its failed arming", &base,
       with(unarmed, [&](auto& o) { o.requests.push_back(read0), o.requests.push_back(write0); }), hook0,
       Outcome::kF1},
      // The arming goes on after a failed read and asks again: withheld
      // when that fails too and nothing follows for the adapter.
      {"the arming asked again and failed again", &base,
       with(unarmed, [&](auto& o) { o.requests = {info0, failed0, info0, failed0, read2, registration2, read2}; }),
       hook0, Outcome::kWithheld},
      {"the command changed the adapter after the arming asked again", &base,
       with(unarmed,
            [&](auto& o) { o.requests = {info0, failed0, info0, failed0, read2, registration2, write0, read2}; }),
       hook0, Outcome::kF1},
      {"the arming withheld without its line", &base, with(unarmed, [](auto& o) { o.err.clear(); }), hook0,
       Outcome::kF1},
      {"another line besides", &base, with(unarmed, [](auto& o) { o.err += "Compare could not be finished\n"; }), hook0,
       Outcome::kF1},
      {"the report otherwise", &base, with(unarmed, [](auto& o) { o.out += "Firmware = 17.00.00.00\n"; }), hook0,
       Outcome::kF1},
      {"another value of the adapter as before", &base,
       with(unarmed, [](auto& o) { o.state["/adapters/0/sasAddress"] = "\"5005\""; }), hook0, Outcome::kF1},
      {"another adapter's registration withheld", &base,
       with(unarmed, [](auto& o) { o.changes.clear(), o.state["/adapters/2/events/mask/0"] = "\"0xFFFFFFFF\""; }),
       hook0, Outcome::kF1},
      {"the hook naming another adapter", &base, unarmed, R"({"adapter":2,"callback":19,"errno":"EIO"})",
       Outcome::kF1},
      // A command that reaches the adapter is refused with the arming's
      // status, which the line names.
      {"the command refused for the unarmed adapter", &base,
       with(unarmed,
            [](auto& o) {
              o.status = 255;
              o.out = "Controller = 2\nStatus = Failure\nDescription = Events of adapter 0x4000000 could not be "
                      "enabled (status 0x8017)\n";
            }),
       hook0, Outcome::kNamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.hook = json::parse(c.hook);
    facts.program = "quendix";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(*c.baseline, c.run, facts).outcome),
              std::string(sweep::outcomeName(c.outcome)));
  }
  // Adapter 0's arming refused and then the next change, adapter 2's
  // arming, refused too: both withheld and named, neither adapter reached.
  const std::string named2 = "Events of adapter 0x4000002 could not be enabled (status 0x8017)\n";
  const std::string failed2 = R"({"adapter":2,"callback":19,"errno":5,"hook":"sweep","kind":"callback"})";
  const sweep::Observed neither = with(unarmed, [&](auto& o) {
    o.err = named + named2;
    o.state["/adapters/2/events/mask/0"] = "\"0xFFFFFFFF\"";
    o.changes.clear();
    o.requests = {info0, failed0, failed2};
  });
  sweep::RunFacts both;
  both.hook = json::parse(hook0);
  both.putBack = json::parse(R"({"adapter":2,"callback":19,"errno":"EIO","count":1})");
  both.program = "quendix";
  EXPECT_EQ(sweep::judge(base, neither, both).outcome, Outcome::kWithheld);
  const std::string write2 =
      R"({"adapter":2,"callback":18,"changed":true,"function":"0x04","kind":"mpi","page":"ioUnit.1"})";
  EXPECT_EQ(sweep::judge(base, with(neither, [&](auto& o) { o.requests.push_back(read2); }), both).outcome,
            Outcome::kWithheld);
  EXPECT_EQ(sweep::judge(base, with(neither, [&](auto& o) { o.requests.push_back(write2); }), both).outcome,
            Outcome::kF1);
  // On the control node the registration is the event enable ioctl; any
  // other ioctl withheld is no arming.
  const std::string enable0 =
      R"({"adapter":0,"changed":true,"kind":"ioctl","mask":["0x30508000"],"path":"/dev/zol3ctl ioc 0","request":"0xC01C4C16"})";
  const std::string other0 =
      R"({"adapter":0,"changed":true,"kind":"ioctl","path":"/dev/zol3ctl ioc 0","request":"0xC0344C0A"})";
  const std::string queryFailed0 =
      R"({"adapter":0,"errno":5,"hook":"sweep","kind":"ioctl","path":"/dev/zol3ctl ioc 0","request":"0xC0204C15"})";
  sweep::RunFacts node;
  node.hook = json::parse(R"({"adapter":0,"ioctl":"0xC0204C15","errno":"EIO"})");
  node.program = "quendix";
  for (const auto& [change, outcome] : {std::pair{enable0, Outcome::kWithheld}, std::pair{other0, Outcome::kF1}}) {
    SCOPED_TRACE(change);
    sweep::Baseline onNode = base;
    onNode.run.changes = {change, registration2};
    const sweep::Observed left = with(unarmed, [&](auto& o) { o.requests = {queryFailed0, read2, registration2, read2}; });
    EXPECT_EQ(sweep::judge(onNode, left, node).outcome, outcome);
  }
}

// Under a step's file size limit the simulator's own files cannot grow past
// it: a hook that keeps a count cannot write it into the state (the
// simulator names that and answers with EIO instead), and the journal is
// cut short. What the sweep's records could not hold is not judged; what
// the product did is judged still.
TEST(SweepJudge, WhatAFileSizeLimitKeptFromTheSweepsRecordsIsNotJudged) {
  sweep::Baseline base;
  base.run = observed(255, "Controller = 3\nStatus = Failure\nDescription = Upload BIOS Failed.\n", {{"/x", "1"}},
                      {"c1"});
  base.snapshot.state = {{"/x", "0"}};
  const std::string lost = "quendix: cannot write ${RUN}/system.json.tmp.4242: File too large\n";
  const char* counted = R"({"controller":0,"opcode":"0x01010000","status":3,"count":1})";
  const char* after = R"({"adapter":0,"callback":16,"errno":"EIO","after":1})";
  const char* uncounted = R"({"adapter":0,"callback":16,"errno":"EIO"})";
  auto with = [](sweep::Observed o, auto change) {
    change(o);
    return o;
  };
  // The hook's count lost: the simulator failed the request with EIO, the
  // controller could not be read.
  const sweep::Observed countLost = with(base.run, [&](auto& o) {
    o.status = 23;
    o.out = "Controller = 3\nStatus = Failure\nDescription = Controller 3 cannot be told apart\n";
    o.err = lost;
  });
  struct Case {
    const char* name;
    const char* hook;
    long long limit;
    bool runCut, baseCut, fired;
    sweep::Observed run;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a counted hook's count lost", counted, 2048, true, true, true, countLost, Outcome::kNotJudged},
      {"a hook's 'after' lost", after, 2048, true, true, true, countLost, Outcome::kNotJudged},
      {"the count lost, the journal whole", counted, 2048, false, false, true, countLost, Outcome::kNotJudged},
      // The product's own change written under the limit: judged.
      {"a hook that keeps no count", uncounted, 2048, true, true, true, countLost, Outcome::kF3},
      {"no file size limit", counted, -1, false, false, true, countLost, Outcome::kF3},
      {"another file not written", counted, 2048, true, true, true,
       with(countLost, [](auto& o) { o.err = "quendix: cannot write ${RUN}/work/full.bin: File too large\n"; }),
       Outcome::kF3},
      {"a crash beside the count lost", counted, 2048, true, true, true,
       with(countLost, [](auto& o) { o.status = 139, o.signal = 11; }), Outcome::kF4},
      // A cut journal that does not show the hook.
      {"the hook not in a cut journal", uncounted, 2048, true, false, false, base.run, Outcome::kNotJudged},
      {"the hook not in a whole journal", uncounted, 2048, false, false, false, base.run, Outcome::kNotReached},
      // The changes of cut journals are not compared; the state still shows
      // a decision.
      {"a change past the baseline's cut journal", uncounted, 2048, false, true, true,
       with(base.run, [](auto& o) { o.changes.push_back("c2"); }), Outcome::kSame},
      {"a change the baseline's whole journal lacks", uncounted, 2048, false, false, true,
       with(base.run, [](auto& o) { o.changes.push_back("c2"); }), Outcome::kF2},
      {"a value decided beside a cut journal", uncounted, 2048, true, true, true,
       with(base.run, [](auto& o) { o.state["/x"] = "2"; }), Outcome::kF2},
      // A notice of a retry a cut journal cannot show.
      {"a retry notice, the journal cut", uncounted, 2048, true, true, true,
       with(base.run, [](auto& o) { o.err = "Upload open failed. Retrying...\n"; }), Outcome::kNotJudged},
      {"a retry notice, the journal whole and no retry", uncounted, 2048, false, false, true,
       with(base.run, [](auto& o) { o.err = "Upload open failed. Retrying...\n"; }), Outcome::kF3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Baseline against = base;
    against.journalCut = c.baseCut;
    sweep::RunFacts facts;
    facts.hook = json::parse(c.hook);
    facts.program = "quendix";
    facts.fired = c.fired;
    facts.fileSizeLimit = c.limit;
    facts.journalCut = c.runCut;
    const sweep::Judgement j = sweep::judge(against, c.run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    EXPECT_FALSE(sweep::isFault(Outcome::kNotJudged));
    if (c.outcome == Outcome::kNotJudged) {
      EXPECT_EQ(j.diff.at(0).rfind("not judged: ", 0), 0u) << j.diff.at(0);
    }
  }
}

// A step whose own file size limit keeps the simulator from writing its
// state prints that line in the baseline too; the file it names carries the
// writing process's id, whose length differs from run to run. A run that
// differs from the baseline in nothing else is the baseline's.
TEST(SweepJudge, TheSimulatorsUnwrittenStateLineIsTheSameWhateverItsProcessId) {
  auto lost = [](const char* pid) {
    return std::string("quendix: cannot write ${RUN}/system.json.tmp.") + pid + ": File too large\n";
  };
  sweep::Observed first = observed(23, "Controller = 1\nStatus = Failure\n", {{"/x", "1"}}, {"c1"});
  sweep::Observed second = first;
  first.err = lost("4242");
  second.err = lost("4317");
  sweep::Baseline base;
  std::string why;
  ASSERT_TRUE(sweep::stableBaseline(first, second, &base.changing, &why)) << why;
  base.run = sweep::masked(first, base.changing);
  base.snapshot.state = {{"/x", "0"}};
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"adapter":0,"function":"0x04","page":"log.0","errno":"EIO"})");
  facts.program = "quendix";
  facts.fired = true;
  struct Row {
    const char* pid;
    const char* out;
    bool fault;
  } rows[] = {
      {"18604", "Controller = 1\nStatus = Failure\n", false},
      {"7", "Controller = 1\nStatus = Failure\n", false},
      // What the product printed is still judged.
      {"18604", "Controller = 1\nStatus = Failure\nDescription = None\n", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pid + std::string(" ") + r.out);
    sweep::Observed run = first;
    run.err = lost(r.pid);
    run.out = r.out;
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::isFault(j.outcome), r.fault) << sweep::outcomeName(j.outcome);
    for (const std::string& d : j.diff) EXPECT_EQ(d.find("system.json.tmp"), std::string::npos) << d;
  }
}

// A failing run that made part of one object's change and left the rest of
// it as it was, naming nothing it made; other objects' changes stand alone.
TEST(SweepJudge, AChangeHalfMadeIsListed) {
  sweep::Baseline base;
  // The step turns AV mode on and LBA reordering off on controller 0 (two
  // writes) and adapter 1's address; adapter 1's event mask is set at the
  // start (the program's arming, no part of the command's change), and
  // the controller's name kept.
  base.run = observed(0, "Enabling AV Mode Policy on /c0... Done.\n",
                      {{"/qz/0/params/avmode", "1"}, {"/qz/0/params/lbareorder", "0"}, {"/qz/0/name", "\"c0\""},
                       {"/adapters/1/events/mask/0", "\"0x3050\""}, {"/adapters/1/events/mask/1", "\"0x0000\""},
                       {"/adapters/1/sasAddress", "\"5006\""}},
                      {"w1", "w2", "m1"});
  base.run.state["/qz/0/log/entries"] = "5";
  base.run.state["/qz/0/events/log/0/code"] = "9";
  base.run.state["/qz/0/events/log/0/time"] = "6";
  base.run.arrays = {"/qz", "/adapters", "/adapters/1/events/mask", "/qz/0/events/log"};
  base.snapshot.state = {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}, {"/qz/0/name", "\"c0\""},
                         {"/adapters/1/events/mask/0", "\"0xFFFF\""}, {"/adapters/1/events/mask/1", "\"0xFFFF\""},
                         {"/adapters/1/sasAddress", "\"5005\""}};
  base.snapshot.state["/qz/0/log/entries"] = "4";
  base.snapshot.state["/qz/0/events/log/0/code"] = "8";
  base.snapshot.state["/qz/0/events/log/0/time"] = "5";
  base.snapshot.arrays = base.run.arrays;
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"qz":0,"qzControl":"0x108","qzParam":"0xA/5","fwError":"0x010C","count":1})");
  facts.program = "ombrix";
  const std::string refused = "Enabling AV Mode Policy on /c0... Failed.\n(0x03:0x010C): Parameter index does not exist\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> changed;  // over the baseline's state
    std::vector<std::string> changes;
    std::string out;
    Outcome outcome;
  };
  const Case cases[] = {
      {"the first write kept, the second refused", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"}, refused,
       Outcome::kF7},
      {"both undone",
       {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}, {"/adapters/1/sasAddress", "\"5005\""}},
       {"w1", "m1"}, refused, Outcome::kNamed},
      // The segment an event capture read selected is a cursor of the read.
      {"both undone, the capture's segment selected otherwise",
       {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}, {"/adapters/1/sasAddress", "\"5005\""},
        {"/qz/0/params/0x407~15", "0"}},
       {"w1", "m1"}, refused, Outcome::kNamed},
      // The start-up's arming of an adapter is no part of the command's change.
      {"the whole change withheld, the start-up's made",
       {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}, {"/adapters/1/sasAddress", "\"5005\""}}, {"m1"},
       refused, Outcome::kNamed},
      // The change is judged as a whole: one of its objects made and
      // another left as it was is half made, each object whole as it is.
      {"one object made, another left as it was", {{"/adapters/1/sasAddress", "\"5005\""}}, {"w1", "w2", "m1"},
       refused, Outcome::kF7},
      {"one object left as it was, another made",
       {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"}, refused, Outcome::kF7},
      // An object the baseline leaves alone changed beside it.
      {"the change undone, another object changed by its requests",
       {{"/qz/0/params/avmode", "0"}, {"/qz/0/params/lbareorder", "1"}, {"/adapters/1/sasAddress", "\"5005\""},
        {"/qz/0/name", "\"c9\""}},
       {"w1", "m1"}, refused, Outcome::kF7},
      // The firmware's log noted otherwise is no part of the change.
      {"an event noted otherwise", {{"/qz/0/events/log/0/time", "5"}}, {"w1", "w2", "m1"}, refused, Outcome::kNamed},
      {"the log's counter as before", {{"/qz/0/log/entries", "4"}}, {"w1", "w2", "m1"}, refused, Outcome::kNamed},
      {"what was made named", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"},
       refused + "AV mode created, LBA reordering not set\n", Outcome::kNamed},
      {"what was written named, its reset refused", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"},
       refused + "ETHERNET PORT Successfully programmed on this controller.\n", Outcome::kNamed},
      // A refusal that only speaks of programming names nothing made.
      {"a refusal in the words of programming", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"},
       refused + "ETHERNET PORT Failed to programmed Ethernet Port\n", Outcome::kF7},
      // The flash utility's line for an image it flashed, the page written
      // after it refused.
      {"an image flashed, named", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"},
       "\t\tFlash BIOS Image Successful.\n\t\tError: Failed updating BIOS Version in BIOS Page 3.\n" + refused,
       Outcome::kNamed},
      {"an image's flash attempted", {{"/qz/0/params/lbareorder", "1"}}, {"w1", "m1"},
       "\t\tAttempting to Flash BIOS Image...\n" + refused, Outcome::kF7},
  };
  // A rescan finds two units; the run finds only the second, which then
  // lies where the baseline has the first: units are numbered, and so
  // compared by their numbers, not their places. The second found and the
  // first not is half made, unless the run names what it found.
  sweep::Baseline rescan;
  rescan.snapshot.state = {{"/qz/0/units/0/id", "0"}, {"/qz/0/units/0/capacity", "100"}};
  rescan.snapshot.arrays = {"/qz", "/qz/0/units"};
  rescan.run = observed(0, "Found the following unit(s): [/c0/u1, /c0/u2].\n", rescan.snapshot.state, {"a1", "a2"});
  rescan.run.arrays = rescan.snapshot.arrays;
  for (const auto& [at, v] : std::map<std::string, std::string>{{"/qz/0/units/1/id", "1"}, {"/qz/0/units/1/capacity", "200"},
                                                                {"/qz/0/units/1/stripe", "64"}, {"/qz/0/units/2/id", "2"},
                                                                {"/qz/0/units/2/capacity", "300"}, {"/qz/0/units/2/stripe", "64"}})
    rescan.run.state[at] = v;
  sweep::Observed second = observed(1, refused, rescan.snapshot.state, {"a2"});
  second.arrays = rescan.run.arrays;
  second.state["/qz/0/units/1/id"] = "2";
  second.state["/qz/0/units/1/capacity"] = "300";
  second.state["/qz/0/units/1/stripe"] = "64";
  const sweep::Judgement found = sweep::judge(rescan, second, facts);
  EXPECT_EQ(sweep::outcomeName(found.outcome), std::string("F7"));
  EXPECT_EQ(found.diff.at(0),
            "half made: 3 values as the baseline's (/qz/0/units/[id=2]/capacity), 3 as before "
            "(/qz/0/units/[id=1]/capacity)");
  second.out += "Found the following unit(s): [/c0/u2].\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(rescan, second, facts).outcome), std::string("named"));
  // A unit found named by another number names nothing made.
  second.out = refused + "Found the following unit(s): [/c0/u12].\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(rescan, second, facts).outcome), std::string("F7"));
  // The unit dropped by a rescan and not taken back.
  second.out = refused + "Dropped and could not take back the following unit(s): [/c0/u2].\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(rescan, second, facts).outcome), std::string("named"));
  // What a rescan took off and did not add back, named by its number.
  second.out = refused + "The drive of /c0/p2 could not be added: (0x03:0x010C): Parameter index does not exist\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(rescan, second, facts).outcome), std::string("named"));
  // A drive the unit took, left waiting for the step that was refused.
  second.out = refused + "Disk 7 is now a member of /c0/u2, waiting for its rebuild: the start was refused.\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(rescan, second, facts).outcome), std::string("named"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = base.run;
    run.status = 1;
    run.out = c.out;
    run.changes = c.changes;
    for (const auto& [at, v] : c.changed) run.state[at] = v;
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    if (c.outcome == Outcome::kF7) {
      EXPECT_EQ(j.diff.at(0).rfind("half made: ", 0), 0u) << j.diff.at(0);
    }
  }
}

// The facts of a quendix run that fails `hook` in a change.
sweep::RunFacts quendixChange(const char* hook) {
  sweep::RunFacts facts;
  facts.hook = json::parse(hook);
  facts.change = true;
  facts.program = "quendix";
  return facts;
}

// A drive's firmware download refused at one of its segments leaves the
// transfer the controller was told of open (it lapses by itself) and the
// part of the image the drive took (the next download starts over): the
// firmware is as before, and nothing of the change is made. An image left
// waiting for its activation, or the drives left offline, is.
TEST(SweepJudge, AMicrocodeTransferLeftOpenIsNoPartOfTheChange) {
  sweep::Baseline base;
  base.snapshot.state = {{"/controllers/0/drives/3/revision", "\"N003\""}, {"/controllers/0/microcode/offline", "false"}};
  base.run = observed(0, "PD Firmware Update Completed\n",
                      {{"/controllers/0/drives/3/revision", "\"N004\""}, {"/controllers/0/microcode/offline", "false"}},
                      {"announce", "w1", "w2"});
  const sweep::RunFacts facts =
      quendixChange(R"({"controller":0,"frame":4,"command":"0x3B","status":3,"count":1,"after":1})");
  const std::string refused = "Firmware Download on Device at Enclosure - 252, Slot - 3 in Adapter 1 Failed (status 0x3) \n";
  const std::map<std::string, std::string> open = {{"/controllers/0/drives/3/revision", "\"N003\""},
                                                   {"/controllers/0/microcode/offline", "false"},
                                                   {"/controllers/0/microcode/active", "true"},
                                                   {"/controllers/0/microcode/transfers", "4"},
                                                   {"/controllers/0/microcode/announcedAt", "612705600"},
                                                   {"/controllers/0/drives/3/download/active", "true"},
                                                   {"/controllers/0/drives/3/download/received", "32768"},
                                                   {"/controllers/0/drives/3/download/header/0", "85"}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> extra;
    Outcome outcome;
  };
  const Case cases[] = {
      {"the transfer left open, the firmware as before", {}, Outcome::kNamed},
      {"the transfer left open, no image waiting", {{"/controllers/0/drives/3/download/pendingActivation", "false"}},
       Outcome::kNamed},
      {"an image left waiting for its activation", {{"/controllers/0/drives/3/download/pendingActivation", "true"}},
       Outcome::kF7},
      {"the drives left offline", {{"/controllers/0/microcode/offline", "true"}}, Outcome::kF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> state = open;
    for (const auto& [at, v] : c.extra) state[at] = v;
    sweep::Observed run = observed(3, refused, state, {"announce", "w1"});
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome))) << (j.diff.empty() ? "" : j.diff[0]);
  }
}

// A drive's unlock refused part way: the drive gave a challenge and is
// still locked. The record of its exchange is written only while one of
// its values is not its default, so the snapshot has none; the run's
// record at its defaults, beside a fresh challenge, is the drive as it
// was. An unlock left made in part is half made, and a value of another
// record at its default is not taken for one the snapshot lacked.
TEST(SweepJudge, ARecordLeftOutAtItsDefaultsHoldsThem) {
  sweep::Baseline base;
  base.run = observed(0, "Status = Success\n",
                      {{"/controllers/0/drives/5/sct/unlocked", "true"},
                       {"/controllers/0/drives/5/sct/unlockLevel", "1"},
                       {"/controllers/0/drives/5/sct/failedUnlocks", "0"},
                       {"/controllers/0/drives/5/sct/challenges", "2"},
                       {"/controllers/0/drives/5/sct/challenge", "\"9f01\""},
                       {"/controllers/0/drives/5/locate", "true"}},
                      {"challenge", "answer", "locate"});
  const sweep::RunFacts facts =
      quendixChange(R"({"controller":0,"frame":8,"command":"0xB0","status":3,"count":1,"after":1})");
  const std::string refused = "Status = Failure\nSSDUnlock FAILED (status 0x3)\n";
  const std::map<std::string, std::string> locked = {{"/controllers/0/drives/5/sct/unlocked", "false"},
                                                     {"/controllers/0/drives/5/sct/unlockLevel", "0"},
                                                     {"/controllers/0/drives/5/sct/failedUnlocks", "0"},
                                                     {"/controllers/0/drives/5/sct/challenges", "1"},
                                                     {"/controllers/0/drives/5/sct/challenge", "\"2c77\""}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> over;  // over the locked drive's state
    Outcome outcome;
  };
  const Case cases[] = {
      {"still locked, a fresh challenge given", {}, Outcome::kNamed},
      {"unlocked, its level left as it was", {{"/controllers/0/drives/5/sct/unlocked", "true"}}, Outcome::kF7},
      {"another record's value at its default", {{"/controllers/0/drives/5/locate", "false"}}, Outcome::kF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> state = locked;
    for (const auto& [at, v] : c.over) state[at] = v;
    const sweep::Judgement j = sweep::judge(base, observed(3, refused, state, {"challenge"}), facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)))
        << (j.diff.empty() ? "" : j.diff[0]);
  }
}

// A failing run's change judged as a whole, its objects compared by the
// numbers the firmware gives them (a drive group's reference, a virtual
// drive's target id, a unit's number, a port), wherever they lie in their
// lists: one object made and another left as it was, an object left
// otherwise than both runs by the baseline's own requests (a bit mask part
// set), or an object the baseline leaves alone changed, is half made
// unless a new line of the run names each object made.
// A state with the values of `over` put in: "(absent)" removes one.
std::map<std::string, std::string> stateOver(std::map<std::string, std::string> state,
                                             const std::map<std::string, std::string>& over) {
  for (const auto& [at, v] : over) {
    if (v == "(absent)")
      state.erase(at);
    else
      state[at] = v;
  }
  return state;
}

TEST(SweepJudge, AChangeIsJudgedAsAWholeByItsObjectsNumbers) {
  using State = std::map<std::string, std::string>;
  const std::set<std::string> arrays = {"/controllers", "/controllers/0/arrays", "/controllers/0/lds",
                                        "/qzControllers", "/qzControllers/0/units", "/qzControllers/0/drives",
                                        "/qzControllers/0/exportedUnits", "/qzControllers/0/units/2/children",
                                        "/adapters", "/adapters/0/volumes", "/adapters/0/volumes/0/members",
                                        "/adapters/0/physDisks"};
  const State before = {{"/controllers/0/arrays/0/ref", "0"},        {"/controllers/0/arrays/0/size", "800"},
                        {"/controllers/0/lds/0/targetId", "0"},      {"/controllers/0/lds/0/size", "100"},
                        {"/controllers/0/lds/1/targetId", "1"},      {"/controllers/0/lds/1/size", "200"},
                        {"/controllers/0/lds/2/targetId", "2"},      {"/controllers/0/lds/2/size", "300"},
                        {"/controllers/0/diagTriggers", "32768"},    {"/controllers/0/rebuild/progress", "0"},
                        {"/qzControllers/0/id", "0"},                {"/qzControllers/0/units/0/number", "2"},
                        {"/qzControllers/0/units/0/kind", "5"},      {"/qzControllers/0/units/1/number", "4"},
                        {"/qzControllers/0/units/1/kind", "1"},      {"/qzControllers/0/drives/0/port", "3"},
                        {"/qzControllers/0/drives/1/port", "10"},    {"/qzControllers/0/exportedUnits", "[]"},
                        {"/adapters/0/volumes/0/handle", "\"0x01FF\""}, {"/adapters/0/volumes/0/members/0", "0"},
                        {"/adapters/0/volumes/0/members/1", "1"},    {"/adapters/0/physDisks/0/num", "0"},
                        {"/adapters/0/physDisks/1/num", "1"},        {"/adapters/0/physDisks/2/num", "2"}};
  // The baseline's changes over the state before, by what the step does.
  struct Step {
    const char* name;
    State changed;                   // over `before`; "(absent)": removed
    std::vector<std::string> sends;  // its changes
  };
  auto state = [&](const State& over) { return stateOver(before, over); };
  const Step grow{"grow the group, then the VD", {{"/controllers/0/arrays/0/size", "935"}, {"/controllers/0/lds/1/size", "335"}},
                  {"resize", "expand"}};
  // Every VD deleted: the list empty.
  const Step del{"delete every VD",
                 {{"/controllers/0/lds/0/targetId", "(absent)"}, {"/controllers/0/lds/0/size", "(absent)"},
                  {"/controllers/0/lds/1/targetId", "(absent)"}, {"/controllers/0/lds/1/size", "(absent)"},
                  {"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"},
                  {"/controllers/0/lds", "[]"}},
                 {"delete 2", "delete 1", "delete 0"}};
  const Step triggers{"three triggers on", {{"/controllers/0/diagTriggers", "32775"}}, {"t1", "t2", "t3"}};
  const Step rebuild{"rebuild onto port 10 (a unit made of the drive, then taken into unit 2)",
                     {{"/qzControllers/0/units/0/kind", "6"}, {"/qzControllers/0/drives/1/port", "(absent)"}},
                     {"cbod", "replace"}};
  // Unit 4 exported and its drive taken out: the unit list one shorter.
  const Step removal{"export unit 4, then remove its drive",
                     {{"/qzControllers/0/units/1/number", "(absent)"}, {"/qzControllers/0/units/1/kind", "(absent)"},
                      {"/qzControllers/0/exportedUnits", "(absent)"}, {"/qzControllers/0/exportedUnits/0", "\"u4\""},
                      {"/qzControllers/0/drives/1/port", "(absent)"}},
                     {"export", "remove"}};
  // A unit made of drives 3 and 10, its write cache set after.
  const Step make{"make unit 7 of ports 3 and 10, then set its cache",
                  {{"/qzControllers/0/units/2/number", "7"}, {"/qzControllers/0/units/2/children/0/port", "3"},
                   {"/qzControllers/0/units/2/children/1/port", "10"}, {"/qzControllers/0/units/2/cache", "4"}},
                  {"create", "cache"}};
  // An IR volume (handle 0x01FF) deleted with its member disks 0 and 1,
  // then the hot spare 2 no volume needs any more released.
  const State volumeGone = {{"/adapters/0/volumes/0/handle", "(absent)"},
                            {"/adapters/0/volumes/0/members/0", "(absent)"},
                            {"/adapters/0/volumes/0/members/1", "(absent)"},
                            {"/adapters/0/volumes", "[]"},
                            {"/adapters/0/physDisks/0/num", "2"},
                            {"/adapters/0/physDisks/1/num", "(absent)"},
                            {"/adapters/0/physDisks/2/num", "(absent)"}};
  State allGone = volumeGone;
  allGone["/adapters/0/physDisks/0/num"] = "(absent)";
  allGone["/adapters/0/physDisks"] = "[]";
  const Step volume{"delete a volume, then its hot spare", allGone, {"delete volume", "delete spare"}};
  // The write policy of VDs 0 and 1 set, each with its own request.
  const Step policy{"set the write policy of VDs 0 and 1",
                    {{"/controllers/0/lds/0/size", "101"}, {"/controllers/0/lds/1/size", "201"}},
                    {"set 0", "set 1"}};
  struct Case {
    const char* name;
    const Step* step;
    State run;  // over the state before
    std::vector<std::string> sends;
    std::string out;
    Outcome outcome;
  };
  const std::string failed = "Failed (status 3)\n";
  const Case cases[] = {
      // One object made, another not.
      {"the group grown, the VD as before", &grow, {{"/controllers/0/arrays/0/size", "935"}}, {"resize"}, failed,
       Outcome::kF7},
      {"the group grown and named", &grow, {{"/controllers/0/arrays/0/size", "935"}}, {"resize"},
       failed + "Drive group 0 was grown: it cannot shrink again\n", Outcome::kNamed},
      {"another group named grown", &grow, {{"/controllers/0/arrays/0/size", "935"}}, {"resize"},
       failed + "Drive group 3 was grown\n", Outcome::kF7},
      {"neither grown", &grow, {}, {}, failed, Outcome::kNamed},
      // One VD deleted among others: the list shorter, its VDs compared by
      // their target ids, not their places.
      {"one VD deleted, two left", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"}, failed,
       Outcome::kF7},
      {"one VD deleted and named", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"},
       failed + "VD 2 deleted before the failure\n", Outcome::kNamed},
      // A table of outcomes, one row for each VD: the one deleted is named
      // by its row.
      {"one VD deleted, named by its row", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"},
       failed + "VD ErrCd Status\n 0     3 invalid arguments (status 0x3)\n 2     0 Succeeded\n", Outcome::kNamed},
      {"one VD deleted, another's row", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"},
       failed + "VD ErrCd Status\n 0     3 invalid arguments (status 0x3)\n 1     0 Succeeded\n", Outcome::kF7},
      // The same where each row starts with the object's path.
      {"one VD deleted, named by its path's row", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"},
       failed + "/c0/v0 Failure     3 Failed to get allowed operations.\n/c0/v2 Success     0 -\n", Outcome::kNamed},
      {"one VD deleted, another path's row", &del,
       {{"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}}, {"delete 2"},
       failed + "/c0/v2 Failure     3 Failed to get allowed operations.\n/c0/v0 Success     0 -\n", Outcome::kF7},
      // The middle VD deleted: the last moves up to its place.
      {"the middle VD deleted, named by another's number", &del,
       {{"/controllers/0/lds/1/targetId", "2"}, {"/controllers/0/lds/1/size", "300"},
        {"/controllers/0/lds/2/targetId", "(absent)"}, {"/controllers/0/lds/2/size", "(absent)"}},
       {"delete 1"}, failed + "VD 2 deleted\n", Outcome::kF7},
      // A bit mask part set by some of the baseline's writes: only what the
      // firmware moves by itself may lie between the two.
      {"a mask part set", &triggers, {{"/controllers/0/diagTriggers", "32769"}}, {"t1"}, failed, Outcome::kF7},
      // Set back by a request the baseline does not send: nothing lasts.
      {"a mask set back", &triggers, {}, {"t1", "t1 back"}, failed, Outcome::kNamed},
      {"a mask as before", &triggers, {}, {}, failed, Outcome::kNamed},
      {"progress between", &triggers, {{"/controllers/0/rebuild/progress", "40"}}, {}, failed, Outcome::kNamed},
      // After the refused replace, the unit made of the drive by a request
      // the baseline sends too is left: an object the baseline leaves alone.
      {"a unit left made of the drive", &rebuild, {{"/qzControllers/0/units/2/number", "5"}, {"/qzControllers/0/units/2/kind", "9"}},
       {"cbod"}, failed, Outcome::kF7},
      {"the unit made of the drive deleted again", &rebuild, {}, {"cbod", "delete cbod"}, failed, Outcome::kNamed},
      {"the unit left and named", &rebuild, {{"/qzControllers/0/units/2/number", "5"}, {"/qzControllers/0/units/2/kind", "9"}},
       {"cbod"}, failed + "The unit /c0/u5 made of port 10 is left: it could not be deleted again\n", Outcome::kNamed},
      // The unit made, its cache not set: the unit named names its drives.
      {"the unit made and named, its cache refused", &make,
       {{"/qzControllers/0/units/2/number", "7"}, {"/qzControllers/0/units/2/children/0/port", "3"},
        {"/qzControllers/0/units/2/children/1/port", "10"}},
       {"create"}, "Creating new unit on controller /c0 ... Done. The new unit is /c0/u7.\n" + failed, Outcome::kNamed},
      {"the unit made, another named", &make,
       {{"/qzControllers/0/units/2/number", "7"}, {"/qzControllers/0/units/2/children/0/port", "3"},
        {"/qzControllers/0/units/2/children/1/port", "10"}},
       {"create"}, "Creating new unit on controller /c0 ... Done. The new unit is /c0/u6.\n" + failed, Outcome::kF7},
      // VD 0's refused, VD 1's set: the older syntax's line for each VD set
      // names it.
      {"one VD's policy set and named", &policy, {{"/controllers/0/lds/1/size", "201"}}, {"set 1"},
       "Failed to set Write Policy to WriteThrough on Adapter 1, VD 0.\n"
       "Set Write Policy to WriteThrough on Adapter 1, VD 1 (target id: 1) success\n",
       Outcome::kNamed},
      // In JSON the VD is another member of the row that says what is left.
      {"one VD's policy set, named by its row", &policy, {{"/controllers/0/lds/1/size", "201"}}, {"set 1"},
       "[\n\t{\n\t\t\"VD\" : \"/c0/v1\",\n\t\t\"ErrMsg\" : \"Failed (status 3); the write policy was set\"\n\t}\n]\n",
       Outcome::kNamed},
      {"one VD's policy set, its row's status", &policy, {{"/controllers/0/lds/1/size", "201"}}, {"set 1"},
       failed + "[\n\t{\n\t\t\"VDID\" : 1,\n\t\t\"Status\" : \"Success\",\n\t\t\"Operation\" : \"Set\"\n\t}\n]\n",
       Outcome::kNamed},
      {"one VD's policy set, another's row", &policy, {{"/controllers/0/lds/1/size", "201"}}, {"set 1"},
       "[\n\t{\n\t\t\"VD\" : \"/c0/v2\",\n\t\t\"ErrMsg\" : \"Failed (status 3); the write policy was set\"\n\t}\n]\n",
       Outcome::kF7},
      {"one VD's policy set, unnamed", &policy, {{"/controllers/0/lds/1/size", "201"}}, {"set 1"},
       "Failed to set Write Policy to WriteThrough on Adapter 1, VD 0.\n", Outcome::kF7},
      // The volume gone with its member disks, the hot spare kept: the
      // volume named by its Volume ID (its handle, shown in decimal) names
      // the disks it held.
      {"the volume deleted and named, its spare kept", &volume, volumeGone, {"delete volume"},
       failed + "Volume with Volume ID = 511 deleted, but the review of the hot spares could not be completed!\n",
       Outcome::kNamed},
      {"the volume deleted, unnamed, its spare kept", &volume, volumeGone, {"delete volume"},
       failed + "Volume deleted, but the review of the hot spares could not be completed!\n", Outcome::kF7},
      {"the volume deleted, another named", &volume, volumeGone, {"delete volume"},
       failed + "Volume with Volume ID = 510 deleted\n", Outcome::kF7},
      // The unit exported, its drive still there.
      {"the unit exported, its drive left", &removal,
       {{"/qzControllers/0/units/1/number", "(absent)"}, {"/qzControllers/0/units/1/kind", "(absent)"},
        {"/qzControllers/0/exportedUnits", "(absent)"}, {"/qzControllers/0/exportedUnits/0", "\"u4\""}},
       {"export"}, failed, Outcome::kF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step->name) + ": " + c.name);
    sweep::Baseline base;
    base.snapshot.state = before;
    base.snapshot.arrays = arrays;
    base.run = observed(0, "Done\n", state(c.step->changed), c.step->sends);
    base.run.arrays = arrays;
    sweep::Observed run = observed(3, c.out, state(c.run), c.sends);
    run.arrays = arrays;
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"controller":0,"opcode":"0x03070100","status":3,"count":1})");
    facts.program = "quendix";
    facts.change = true;
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    if (c.outcome == Outcome::kF7) {
      EXPECT_EQ(j.diff.at(0).rfind("half made: ", 0), 0u) << j.diff.at(0);
    }
  }
  // Every VD deleted, each with its group; VD 0's refused: VD 1's row
  // names it, and the drive its group held, unconfigured with it.
  {
    using State = std::map<std::string, std::string>;
    const std::set<std::string> lists = {"/controllers", "/controllers/0/arrays", "/controllers/0/arrays/0/drives",
                                         "/controllers/0/arrays/1/drives", "/controllers/0/lds", "/controllers/0/drives"};
    const State group0 = {{"/controllers/0/arrays/0/ref", "0"}, {"/controllers/0/arrays/0/drives/0", "8"},
                          {"/controllers/0/lds/0/targetId", "0"}};
    const State group1 = {{"/controllers/0/arrays/1/ref", "1"}, {"/controllers/0/arrays/1/drives/0", "12"},
                          {"/controllers/0/lds/1/targetId", "1"}};
    State before = {{"/controllers/0/drives/0/deviceId", "8"}, {"/controllers/0/drives/0/slot", "0"},
                    {"/controllers/0/drives/0/state", "\"Online\""}, {"/controllers/0/drives/1/deviceId", "12"},
                    {"/controllers/0/drives/1/slot", "4"}, {"/controllers/0/drives/1/state", "\"Online\""}};
    State run = before;
    before.insert(group0.begin(), group0.end());
    before.insert(group1.begin(), group1.end());
    run.insert(group0.begin(), group0.end());
    run["/controllers/0/drives/1/state"] = "\"UGood\"";
    const State after = {{"/controllers/0/drives/0/deviceId", "8"}, {"/controllers/0/drives/0/slot", "0"},
                         {"/controllers/0/drives/0/state", "\"UGood\""}, {"/controllers/0/drives/1/deviceId", "12"},
                         {"/controllers/0/drives/1/slot", "4"}, {"/controllers/0/drives/1/state", "\"UGood\""},
                         {"/controllers/0/arrays", "[]"}, {"/controllers/0/lds", "[]"}};
    sweep::Baseline deleted;
    deleted.snapshot.state = before;
    deleted.snapshot.arrays = lists;
    deleted.run = observed(0, "Delete VD succeeded\n", after, {"delete 0", "delete 1"});
    deleted.run.arrays = lists;
    sweep::RunFacts f;
    f.hook = json::parse(R"({"controller":0,"opcode":"0x03090000","status":3,"count":1})");
    f.program = "quendixkl";
    f.change = true;
    sweep::Observed one = observed(3, "Delete VD failed (status 0x3)\nVD ErrCd Status\n 0     3 invalid arguments (status 0x3)\n"
                                      " 1     0 Succeeded\n", run, {"delete 1"});
    one.arrays = lists;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(deleted, one, f).outcome), std::string("named"));
    one.out = "Delete VD failed (status 0x3)\nVD ErrCd Status\n 0     3 invalid arguments (status 0x3)\n";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(deleted, one, f).outcome), std::string("F7"));
  }
  // Two spares taken off, the first's permission unread: the other's row
  // names its drive by its slot, and so its entry of the spare list.
  {
    using State = std::map<std::string, std::string>;
    const std::set<std::string> lists = {"/controllers", "/controllers/0/drives", "/controllers/0/spares"};
    const State drives = {{"/controllers/0/drives/0/deviceId", "11"}, {"/controllers/0/drives/0/slot", "3"},
                          {"/controllers/0/drives/1/deviceId", "15"}, {"/controllers/0/drives/1/slot", "7"}};
    State before = drives, run = drives, after = drives;
    for (State* st : {&before, &run}) {
      (*st)["/controllers/0/drives/0/state"] = "\"HotSpare\"";
      (*st)["/controllers/0/spares/0/deviceId"] = "11";
    }
    before["/controllers/0/drives/1/state"] = "\"HotSpare\"";
    before["/controllers/0/spares/1/deviceId"] = "15";
    run["/controllers/0/drives/1/state"] = "\"UGood\"";
    after["/controllers/0/drives/0/state"] = "\"UGood\"";
    after["/controllers/0/drives/1/state"] = "\"UGood\"";
    after["/controllers/0/spares"] = "[]";
    sweep::Baseline spares;
    spares.snapshot.state = before;
    spares.snapshot.arrays = lists;
    spares.run = observed(0, "Status = Success\nDescription = Delete Hot Spare Succeeded.\n", after, {"off 11", "off 15"});
    spares.run.arrays = lists;
    sweep::RunFacts f;
    f.hook = json::parse(R"({"controller":0,"opcode":"0x020A0000","status":3,"count":1})");
    f.program = "quendix";
    f.change = true;
    const std::string failed = "Status = Failure\nDescription = Delete Hot Spare Failed.\n"
                               "/c1/e252/s3 Failure     3 Failed to get allowed operations.\n";
    sweep::Observed one = observed(3, failed + "/c1/e252/s7 Success     0 -\n", run, {"off 15"});
    one.arrays = lists;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(spares, one, f).outcome), std::string("named"));
    one.out = failed;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(spares, one, f).outcome), std::string("F7"));
  }
  // A command over every adapter that cannot read one: the older syntax's
  // line for the adapter it changed names what was made.
  {
    const std::set<std::string> two = {"/controllers"};
    const std::map<std::string, std::string> none = {{"/controllers/0/properties", "\"a\""},
                                                      {"/controllers/1/properties", "\"a\""}};
    sweep::Baseline all;
    all.snapshot.state = none;
    all.snapshot.arrays = two;
    all.run = observed(0, "Adapter 1: Factory Default Set Successfully. \nAdapter 2: Factory Default Set Successfully. \n",
                       {{"/controllers/0/properties", "\"d\""}, {"/controllers/1/properties", "\"d\""}}, {"d0", "d1"});
    all.run.arrays = two;
    sweep::RunFacts f;
    f.hook = json::parse(R"({"controller":0,"opcode":"0x01010000","status":3})");
    f.program = "quendix";
    const std::map<std::string, std::string> second = {{"/controllers/0/properties", "\"a\""},
                                                        {"/controllers/1/properties", "\"d\""}};
    sweep::Observed one = observed(3, "Adapter 1 could not be read (status 0x3).\n"
                                      "Adapter 2: Factory Default Set Successfully. \n", second, {"d1"});
    one.arrays = two;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(all, one, f).outcome), std::string("named"));
    one.out = "Adapter 1 could not be read (status 0x3).\n";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(all, one, f).outcome), std::string("F7"));
  }
  // A command over several objects reports each one it made as its
  // baseline does: the baseline's line naming the object made, printed
  // again, names it; one naming another object names nothing made.
  sweep::Baseline base;
  base.snapshot.state = before;
  base.snapshot.arrays = arrays;
  base.run = observed(0, "Drive group 0 was grown\nDrive group 3 was grown\nDone\n", state(grow.changed), grow.sends);
  base.run.arrays = arrays;
  sweep::Observed run = observed(3, "Drive group 0 was grown\n" + failed, state({{"/controllers/0/arrays/0/size", "935"}}),
                                 {"resize"});
  run.arrays = arrays;
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"opcode":"0x03070100","status":3,"count":1})");
  facts.program = "quendix";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string("named"));
  run.out = "Drive group 3 was grown\n" + failed;
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string("F7"));
  // Deleting a virtual drive deletes its drive group and frees the group's
  // drives: the virtual drive named deleted names them. VD 4 lies on group
  // 0 of drives 12 and 13, VD 5 on group 1 of drive 14; VD 5's delete is
  // refused, VD 4's is made.
  {
    const std::set<std::string> lists = {"/controllers", "/controllers/0/arrays", "/controllers/0/arrays/0/drives",
                                         "/controllers/0/arrays/1/drives", "/controllers/0/lds",
                                         "/controllers/0/lds/0/spans", "/controllers/0/lds/1/spans",
                                         "/controllers/0/drives"};
    const State configured = {
        {"/controllers/0/arrays/0/ref", "0"},         {"/controllers/0/arrays/0/drives/0", "12"},
        {"/controllers/0/arrays/0/drives/1", "13"},   {"/controllers/0/arrays/1/ref", "1"},
        {"/controllers/0/arrays/1/drives/0", "14"},   {"/controllers/0/lds/0/targetId", "4"},
        {"/controllers/0/lds/0/spans/0/array", "0"},  {"/controllers/0/lds/1/targetId", "5"},
        {"/controllers/0/lds/1/spans/0/array", "1"},  {"/controllers/0/drives/0/deviceId", "12"},
        {"/controllers/0/drives/0/state", "\"Online\""}, {"/controllers/0/drives/1/deviceId", "13"},
        {"/controllers/0/drives/1/state", "\"Online\""}, {"/controllers/0/drives/2/deviceId", "14"},
        {"/controllers/0/drives/2/state", "\"Online\""}};
    const State cleared = {{"/controllers/0/arrays", "[]"},
                           {"/controllers/0/lds", "[]"},
                           {"/controllers/0/drives/0/deviceId", "12"},
                           {"/controllers/0/drives/0/state", "\"UGood\""},
                           {"/controllers/0/drives/1/deviceId", "13"},
                           {"/controllers/0/drives/1/state", "\"UGood\""},
                           {"/controllers/0/drives/2/deviceId", "14"},
                           {"/controllers/0/drives/2/state", "\"UGood\""}};
    const State vd4Deleted = {
        {"/controllers/0/arrays/0/ref", "1"},         {"/controllers/0/arrays/0/drives/0", "14"},
        {"/controllers/0/lds/0/targetId", "5"},       {"/controllers/0/lds/0/spans/0/array", "1"},
        {"/controllers/0/drives/0/deviceId", "12"},   {"/controllers/0/drives/0/state", "\"UGood\""},
        {"/controllers/0/drives/1/deviceId", "13"},   {"/controllers/0/drives/1/state", "\"UGood\""},
        {"/controllers/0/drives/2/deviceId", "14"},   {"/controllers/0/drives/2/state", "\"Online\""}};
    sweep::Baseline deleting;
    deleting.snapshot.state = configured;
    deleting.snapshot.arrays = lists;
    deleting.run = observed(0, "Done\n", cleared, {"delete 5", "delete 4"});
    deleting.run.arrays = {"/controllers", "/controllers/0/arrays", "/controllers/0/lds", "/controllers/0/drives"};
    const std::string refused = "Failed to delete VD 5 (status 3)\n";
    for (const auto& [out, outcome] : {std::make_pair(refused + " 4 Deleted \n", "named"),
                                       std::make_pair(refused + " 3 Deleted \n", "F7"), std::make_pair(refused, "F7")}) {
      SCOPED_TRACE(out);
      sweep::Observed left = observed(3, out, vd4Deleted, {"delete 4"});
      left.arrays = {"/controllers", "/controllers/0/arrays", "/controllers/0/arrays/0/drives", "/controllers/0/lds",
                     "/controllers/0/lds/0/spans", "/controllers/0/drives"};
      EXPECT_EQ(sweep::outcomeName(sweep::judge(deleting, left, facts).outcome), std::string(outcome));
    }
  }
}

// The sweep also refuses a change and then its put-back (the first change
// the refused run sends after it): a put-back left undone is half made
// unless a new line names what is left.
// The preserved cache of offline VD 1 discarded, then the VD deleted with
// its group: a run whose delete is refused prints the baseline's own line
// for the discard. That line names what was made where the run sent the
// discard alone and its state shows that VD's value set and nothing else.
TEST(SweepJudge, TheBaselinesLineForTheFirstChangeNamesItWhereTheStateShowsItAlone) {
  using State = std::map<std::string, std::string>;
  const std::set<std::string> arrays = {"/controllers", "/controllers/0/arrays", "/controllers/0/arrays/0/drives",
                                        "/controllers/0/lds", "/controllers/0/drives"};
  const State before = {{"/controllers/0/arrays/0/ref", "1"},         {"/controllers/0/arrays/0/drives/0", "12"},
                        {"/controllers/0/lds/0/targetId", "1"},       {"/controllers/0/lds/0/parametersHex", "\"0501\""},
                        {"/controllers/0/lds/1/targetId", "2"},       {"/controllers/0/lds/1/parametersHex", "\"0501\""},
                        {"/controllers/0/drives/0/deviceId", "12"},   {"/controllers/0/drives/0/state", "\"Online\""}};
  auto state = [&](const State& over) { return stateOver(before, over); };
  const State cleared = {{"/controllers/0/lds/0/parametersHex", "\"0500\""}};
  const State groupGone = {{"/controllers/0/arrays/0/ref", "(absent)"},
                           {"/controllers/0/arrays/0/drives/0", "(absent)"},
                           {"/controllers/0/arrays", "[]"},
                           {"/controllers/0/drives/0/state", "\"UGood\""}};
  State deleted = groupGone;
  deleted["/controllers/0/lds/0/targetId"] = "2";
  deleted["/controllers/0/lds/0/parametersHex"] = "\"0501\"";
  deleted["/controllers/0/lds/1/targetId"] = "(absent)";
  deleted["/controllers/0/lds/1/parametersHex"] = "(absent)";
  const std::string line = "Virtual Drive(Target ID 01): Preserved Cache Data Cleared.\n";
  const std::string refused = "Deletion of offline virtual drive failed (status 0x3). \n\nExit Code: 0x03\n";
  sweep::Baseline base;
  base.snapshot.state = before;
  base.snapshot.arrays = arrays;
  base.run = observed(0, "Adapter #1\n\n" + line + "\n\nExit Code: 0x00\n", state(deleted), {"discard 1", "delete 1"});
  base.run.arrays = arrays;
  struct Case {
    const char* name;
    State run;  // over the state before
    std::vector<std::string> sends;
    std::string out;
    Outcome outcome;
  } cases[] = {
      {"the cache discarded, named by the baseline's line", cleared, {"discard 1"}, line + refused, Outcome::kNamed},
      {"the cache discarded, the line not printed", cleared, {"discard 1"}, refused, Outcome::kF7},
      {"the line printed, the group deleted instead", groupGone, {"discard 1"}, line + refused, Outcome::kF7},
      {"the line printed, the cache discarded and the group deleted",
       [&] {
         State both = groupGone;
         both.insert(cleared.begin(), cleared.end());
         return both;
       }(),
       {"discard 1"}, line + refused, Outcome::kF7},
      {"the line printed, the cache of both VDs discarded",
       {{"/controllers/0/lds/0/parametersHex", "\"0500\""}, {"/controllers/0/lds/1/parametersHex", "\"0500\""}},
       {"discard 1"}, line + refused, Outcome::kF7},
      {"the line printed, the other VD's cache discarded", {{"/controllers/0/lds/1/parametersHex", "\"0500\""}},
       {"discard 1"}, line + refused, Outcome::kF7},
      {"the line printed, the cache discarded by the baseline's later change", cleared, {"delete 1"}, line + refused,
       Outcome::kF7},
      {"a line of the run's own, not the baseline's", cleared, {"discard 1"},
       "Virtual Drive(Target ID 0x01): Preserved Cache Data Cleared.\n" + refused, Outcome::kF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = observed(3, "Adapter #1\n\n" + c.out, state(c.run), c.sends);
    run.arrays = arrays;
    sweep::RunFacts facts = quendixChange(R"({"controller":0,"opcode":"0x03090000","status":3,"count":1})");
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome))) << j.diff.at(0);
  }
}

TEST(SweepJudge, AChangeRefusedWithItsPutBack) {
  auto entry = [](const char* text, bool changed, const char* hook = nullptr) {
    json e = json::parse(text);
    if (changed) e["changed"] = true;
    if (hook) e["hook"] = hook;
    return e;
  };
  const char* offline = R"({"kind":"dcmd","controller":0,"opcode":"0x01130100","status":0})";
  const char* chunk = R"({"kind":"scsi","controller":0,"frame":4,"cdb":"3b0e","status":0})";
  const char* info = R"({"kind":"dcmd","controller":0,"opcode":"0x01010000","status":0})";
  // The run refused the image's second chunk; then it set the controller
  // online again (the same request as the one that took it offline).
  const std::vector<json> refused = {entry(info, false), entry(offline, true), entry(chunk, true),
                                     entry(chunk, false, "sweep"), entry(info, false), entry(offline, true)};
  EXPECT_EQ(sweep::putBackHook(refused),
            json::parse(R"({"controller":0,"opcode":"0x01130100","status":3,"after":1,"count":1})"));
  // Nothing sent after the refusal, or only reads: no put-back.
  EXPECT_EQ(sweep::putBackHook({refused.begin(), refused.end() - 1}), json(nullptr));
  EXPECT_EQ(sweep::putBackHook({entry(offline, true)}), json(nullptr));
  EXPECT_EQ(sweep::occurrences(json::parse(R"({"controller":0,"opcode":"0x01130100","status":3})"), refused), 2u);
  // Each change refused with its kind's first answer gets its put-back run.
  const sweep::Plan plan = sweep::planRuns({dcmd("0x01"), dcmd("0x10", true)}, false);
  std::vector<std::pair<std::string, bool>> putBackToo;
  for (const sweep::PlannedRun& r : plan.runs) putBackToo.push_back({r.hook.dump(), r.putBackToo});
  EXPECT_EQ(putBackToo, (std::vector<std::pair<std::string, bool>>{
                            {R"({"controller":0,"opcode":"0x00000001","status":3})", false},
                            {R"({"controller":0,"count":1,"opcode":"0x00000010","status":3})", true},
                            {R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x0C"})", false},
                            {R"({"controller":0,"count":1,"opcode":"0x00000010","status":"0x32"})", false}}));
  // The download offline: the drive's revision changes, the controller is
  // online again after it in the baseline; refused, and its put-back
  // refused, it is left offline.
  sweep::Baseline base;
  base.snapshot.state = {{"/controllers/0/drives/0/deviceId", "10"}, {"/controllers/0/drives/0/revision", "\"N003\""},
                         {"/controllers/0/microcode/offline", "false"}};
  base.snapshot.arrays = {"/controllers", "/controllers/0/drives"};
  base.run = observed(0, "Firmware Download Succeeded.\n", base.snapshot.state, {"offline", "chunk", "chunk", "online"});
  base.run.arrays = base.snapshot.arrays;
  base.run.state["/controllers/0/drives/0/revision"] = "\"N004\"";
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"frame":4,"command":"0x3B","status":3,"count":1,"after":1})");
  facts.putBack = json::parse(R"({"controller":0,"opcode":"0x01130100","status":3,"after":1,"count":1})");
  facts.program = "quendixkl";
  facts.change = true;
  sweep::Observed run = observed(3, "ModeE PD FW Download failed. (status 0x3)\n", base.snapshot.state, {"offline", "chunk"});
  run.arrays = base.snapshot.arrays;
  run.state["/controllers/0/microcode/offline"] = "true";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string("F7"));
  run.out += "The controller is left offline: it could not be put back (status 0x3)\n";
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string("named"));
  // The put-back's failure names the run as the change's does: its status.
  run.out = "Online mode setting: status 0x3\nThe controller is left offline\n";
  facts.hook = json::parse(R"({"controller":0,"frame":4,"command":"0x3B","status":4,"count":1,"after":1})");
  EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string("named"));
}

// The failed request's status: quendix and quendixkl exit with it (255 for
// one above a byte, a driver call's errno as its library's 0x8017, an IOC
// status as the IT/IR library's 0x4000 plus it); ombrix and the utilities
// exit 1. Where the baseline fails with the same exit, the run's status is
// still lost unless the baseline's own failure is met first.
TEST(SweepJudge, AFailureExitsWithItsStatusAlsoBesideTheBaselinesOwn) {
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"opcode":"0x02010000","status":3})"), "quendix"), (std::set<int>{3}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"opcode":"0x02010000","status":"0x32"})"), "quendixkl"),
            (std::set<int>{50}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"opcode":"0x02010000","status":32791})"), "quendix"),
            (std::set<int>{255}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"adapter":1,"function":"0x04","iocStatus":"0x0004"})"), "quendix"),
            (std::set<int>{255}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"ioctl":"0xC0104D05","errno":"EIO"})"), "quendix"),
            (std::set<int>{255}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"qz":0,"qzParam":"0x402/11","fwError":"0x010C"})"), "ombrix"),
            (std::set<int>{1}));
  EXPECT_EQ(sweep::failureExits(json::parse(R"({"adapter":0,"function":"0x04","iocStatus":"0x0004"})"), "tessmar3"),
            (std::set<int>{1}));
  EXPECT_EQ(sweep::failureExits(json(nullptr), "quendix"), (std::set<int>{}));
  // The baseline refuses VD 5 ("Invalid VD number", exit 255) after it set
  // VD 0's cache; the run cannot read VD 0.
  sweep::Baseline base;
  base.run = observed(255, "VD 0: Success\nVD 5: Invalid VD number\n", {}, {});
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"opcode":"0x03010000","status":3,"count":1})");
  facts.program = "quendix";
  struct Case {
    const char* name;
    int status;
    std::string out;
    Outcome outcome;
  } cases[] = {
      {"the run's failure first, the baseline's exit", 255,
       "VD 0: Failed to get VD information (status 3)\nVD 5: Invalid VD number\n", Outcome::kF8},
      {"the run's failure first, its exit", 3, "VD 0: Failed to get VD information (status 3)\nVD 5: Invalid VD number\n",
       Outcome::kNamed},
      {"the baseline's failure first", 255, "VD 5: Invalid VD number\nVD 0: Failed to get VD information (status 3)\n",
       Outcome::kNamed},
      {"the baseline's failure not met", 255, "VD 0: Failed to get VD information (status 3)\n", Outcome::kF8},
      // One description joining the baseline's failure, first, and the run's.
      {"the baseline's failure first in a joined line", 255,
       "VD 0: Success\nVD 5: Invalid VD number. VD 0: Failed to get VD information (status 3)\n", Outcome::kNamed},
      // A value the run's failure left unread, shown where the report has
      // it, before the baseline's failure: the line naming the run's
      // failure follows the baseline's.
      {"a value marked unread before the baseline's failure", 255,
       "Status : Unread\nVD 5: Invalid VD number\nVD 0: Failed to get VD information (status 3)\n", Outcome::kNamed},
      {"a value marked unread after the run's failure named first", 255,
       "VD 0: Failed to get VD information (status 3)\nStatus : Unread\nVD 5: Invalid VD number\n", Outcome::kF8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Observed run = observed(c.status, c.out, {}, {});
    EXPECT_EQ(sweep::outcomeName(sweep::judge(base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
  // A baseline whose description joins two failures of its own; the run
  // joins its failure between them, the baseline's first still first (and
  // not where the run's comes before them).
  {
    sweep::Baseline joined;
    joined.run = observed(3,
                          "Status = Failure\nDescription = Failed to get the settings of controller 1 (status 0x3). "
                          "Failed to get PD Info (status 0x3)\n",
                          {}, {});
    sweep::RunFacts eio;
    eio.hook = json::parse(R"({"controller":0,"opcode":"0x02020000","errno":"EIO"})");
    eio.program = "quendix";
    const std::string mine = "Failed to get the health state of controller 1 (status 0x8017). ";
    EXPECT_EQ(sweep::outcomeName(sweep::judge(joined,
                                              observed(3,
                                                       "Status = Failure\nDescription = Failed to get the settings of "
                                                       "controller 1 (status 0x3). " +
                                                           mine + "Failed to get PD Info (status 0x3)\n",
                                                       {}, {}),
                                              eio)
                                     .outcome),
              std::string("named"));
    EXPECT_EQ(sweep::outcomeName(sweep::judge(joined,
                                              observed(3,
                                                       "Status = Failure\nDescription = " + mine +
                                                           "Failed to get the settings of controller 1 (status 0x3). " +
                                                           mine + "Failed to get PD Info (status 0x3)\n",
                                                       {}, {}),
                                              eio)
                                     .outcome),
              std::string(sweep::outcomeName(Outcome::kF8)));
  }
  // A baseline that names no failure of its own: which came first cannot be told.
  sweep::Baseline silent;
  silent.run = observed(255, "VD 0: Success\n", {}, {});
  EXPECT_EQ(sweep::outcomeName(
                sweep::judge(silent, observed(255, "VD 0: Failed to get VD information (status 3)\n", {}, {}), facts).outcome),
            std::string("named"));
}

// A line giving the run's own status word for word as the baseline gave
// its failure's names the run's failure where the run no longer says
// something the baseline said of a failure; while the run still says all
// of it, the line is the baseline's, and one giving another status never
// names the run's.
TEST(SweepJudge, TheBaselinesFailureLineNamesTheRunsWhereTheBaselinesNamingIsGone) {
  const std::string error = "(0x03:0x010C): Parameter index does not exist \n";
  sweep::Baseline base;
  base.run = observed(1, "Creating unit ... Done.\nSetting write cache=ON ...Failed.\n  BBU could not be read.\n", {}, {});
  base.run.err = error;
  sweep::Baseline table;
  table.run = observed(3,
                       "Ctrl Status ErrCd ErrMsg\n   0 Failed     3 Failed to get drive information (status 0x3)\n"
                       "PD LIST :\n252:0     8 Unread -\n252:1     9 Unread -\n",
                       {}, {});
  const json cacheRead = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","qzParam":"0x300/13","fwError":"0x010C"})");
  const json otherError = json::parse(R"({"qz":0,"qzControl":"0x108","qzOpcode":"0x52","qzParam":"0x300/13","fwError":"0x0114"})");
  const json listRead = json::parse(R"({"controller":0,"opcode":"0x02010000","status":3})");
  // The baseline fails a page read, then the hot spare's addition, whose
  // IOC status it gives; the run fails another read with the same status.
  sweep::Baseline status;
  status.run = observed(1,
                        "TESSMAR3: failure reading SAS Device Page 0 (page address 0x20000015)\nTESSMAR3: failure adding "
                        "HotSpare drive\nTESSMAR3: IocStatus = 4 IocLogInfo = 0\n",
                        {}, {});
  const json ioc = json::parse(R"({"adapter":0,"command":"0x25","function":"0x16","iocStatus":"0x0004"})");
  struct Case {
    const char* name;
    const sweep::Baseline* base;
    json hook;
    const char* program;
    std::string out, err;
    Outcome outcome;
  } cases[] = {
      {"the baseline's other naming line gone", &base, cacheRead, "ombrix",
       "Creating unit ... Done.\nSetting write cache = ON ...Failed.\n", error, Outcome::kNamed},
      {"printed once more", &base, cacheRead, "ombrix",
       "Creating unit ... Done.\nSetting write cache = ON ...Failed.\nSetting write cache=ON ...Failed.\n  BBU could "
       "not be read.\n",
       error + error, Outcome::kNamed},
      {"every naming line of the baseline still said", &base, cacheRead, "ombrix",
       "Creating unit ... Done.\nSetting read cache ...Failed.\nSetting write cache=ON ...Failed.\n  BBU could not be "
       "read.\n",
       error, Outcome::kF3},
      {"the line gives another status", &base, otherError, "ombrix",
       "Creating unit ... Done.\nSetting write cache = ON ...Failed.\n", error, Outcome::kF3},
      {"a status alone under its label", &status, ioc, "tessmar3",
       "TESSMAR3: failure adding HotSpare drive\nTESSMAR3: IocStatus = 4 IocLogInfo = 0\n",
       "", Outcome::kF3},
      {"a status row, the rows of the case's failure gone", &table, listRead, "quendixkl",
       "Ctrl Status ErrCd ErrMsg\n   0 Failed     3 Failed to get drive information (status 0x3)\n", "", Outcome::kNamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::RunFacts facts = failedBy(c.hook.dump(), c.program);
    sweep::Observed run = observed(c.base->run.status, c.out, {}, {});
    run.err = c.err;
    EXPECT_EQ(sweep::outcomeName(sweep::judge(*c.base, run, facts).outcome), std::string(sweep::outcomeName(c.outcome)));
  }
}

// A run exiting with the status of the first failure it names kept its
// first failure (the case's own, met before the sweep's, on another
// drive): right where the sweep's failure is named with its own status or
// was answered when sent again; a run that drops the sweep's status
// unnamed, or names it first, is still listed.
TEST(SweepJudge, AnExitKeepingTheFirstFailureNamedIsNoLostStatus) {
  // The run's first failure is the first request a hook failed in its
  // journal, the case's or the sweep's.
  EXPECT_EQ(sweep::firstFailureAnswered({entry(R"({"kind":"dcmd","opcode":"0x02010000","status":0})"),
                                         entry(R"({"hook":"case","kind":"dcmd","opcode":"0x09010000","status":3})"),
                                         entry(R"({"errno":5,"hook":"sweep","kind":"dcmd","opcode":"0x07030000"})")}),
            json::parse(R"({"status":3})"));
  EXPECT_EQ(sweep::firstFailureAnswered({entry(R"({"errno":5,"hook":"sweep","kind":"dcmd","opcode":"0x07030000"})"),
                                         entry(R"({"hook":"case","kind":"dcmd","opcode":"0x09010000","status":3})")}),
            json::parse(R"({"errno":5})"));
  // The sweep's failure answered when sent again is none of the run's.
  EXPECT_EQ(sweep::firstFailureAnswered({entry(R"({"errno":5,"hook":"sweep","kind":"dcmd","opcode":"0x07030000"})"),
                                         entry(R"({"hook":"case","kind":"dcmd","opcode":"0x09010000","status":3})")},
                                        true),
            json::parse(R"({"status":3})"));
  EXPECT_TRUE(sweep::firstFailureAnswered({entry(R"({"kind":"dcmd","opcode":"0x02010000","status":0})")}).is_null());
  sweep::Baseline base;
  base.run = observed(3, "Adapter 1: Failed to get drive information of slot 8 (status 0x3)\n", {}, {});
  const std::string caseFirst = "Adapter 1: Failed to get drive information of slot 7 (status 0x3)\n";
  const std::string sweeps = "Adapter 1: Failed to get the connectors (status 0x8017).\n";
  const json unknown, caseAnswered = json::parse(R"({"status":3})"), sweepAnswered = json::parse(R"({"errno":5})");
  struct Case {
    const char* name;
    int status;
    std::string out;
    bool retried;
    json first;  // the run's first failure
    bool listed;
  } cases[] = {
      {"the case's failure first, the sweep's named after it", 3, caseFirst + sweeps, false, unknown, false},
      {"the sweep's failure dropped unnamed", 3, caseFirst, false, unknown, true},
      {"the sweep's failure answered when sent again", 3, caseFirst, true, unknown, false},
      {"the sweep's failure named first", 3, sweeps + caseFirst, false, unknown, true},
      {"the exit another status than the first named", 1, caseFirst + sweeps, false, unknown, true},
      // The report's order is not the order of the failures.
      {"the case's failure answered first, printed after the sweep's", 3, sweeps + caseFirst, false, caseAnswered, false},
      {"the sweep's failure answered first, printed after the case's", 3, caseFirst + sweeps, false, sweepAnswered, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts = failedBy(R"({"controller":0,"opcode":"0x07030000","errno":"EIO"})");
    facts.retried = c.retried;
    facts.firstFailure = c.first;
    const sweep::Judgement j = sweep::judge(base, observed(c.status, c.out, {}, {}), facts);
    EXPECT_EQ(listedAs(j, Outcome::kF8), c.listed) << sweep::outcomeName(j.outcome);
  }
}

// Under the step's file size limit the simulator that could not write the
// run's state answers the request it could not record as a failed driver
// call: a run exiting with that failure's status, named by a line, lost
// none. Without the simulator's line, or with another status named, or
// the named status cut to its low byte, the hook's status is still lost.
TEST(SweepJudge, TheFailedCallOfAStateNotWrittenIsTheStatusReceived) {
  const std::string notWritten = "quendix: cannot write ${RUN}/system.json: File too large\n";
  sweep::Baseline base;
  base.run = observed(255,
                      "Controller = 0\nStatus = Failure\nErrCd = 32791\n"
                      "Description = Controller FLASH Open Failed: the driver request failed (status 0x8017)\n",
                      {}, {});
  base.run.err = notWritten;
  const std::string unread = "Controller = 0\nStatus = Failure\nErrCd = 32791\n"
                             "Description = Controller could not be read (status 0x8017)\n";
  struct Case {
    const char* name;
    int status;
    std::string out, err;
    long long limit;
    bool listed;
  } cases[] = {
      {"the failed call named, its exit", 255, unread, notWritten, 70000, false},
      {"no line of the simulator's", 255, unread, "", 70000, true},
      {"no file size limit", 255, unread, notWritten, -1, true},
      {"the failed call's status cut to its low byte", 23, unread, notWritten, 70000, true},
      {"another status above a byte named", 255,
       "Controller = 0\nStatus = Failure\nDescription = Controller could not be read (status 0x4004)\n", notWritten,
       70000, true},
      {"the hook's own status named, another exit", 255,
       "Controller = 0\nStatus = Failure\nDescription = Controller could not be read (status 0x3)\n", notWritten,
       70000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts = failedBy(R"({"controller":0,"count":1,"opcode":"0x01010000","status":3})");
    facts.fileSizeLimit = c.limit;
    sweep::Observed run = observed(c.status, c.out, {}, {});
    run.err = c.err;
    const sweep::Judgement j = sweep::judge(base, run, facts);
    EXPECT_EQ(listedAs(j, Outcome::kF8), c.listed) << sweep::outcomeName(j.outcome);
  }
}

// Rows whose key repeats (each PHY's row keyed by its enclosure) are
// paired by their whole row first, then by the most cells alike: a failed
// row the run put in place of one does not shift every pair after it,
// and a value read otherwise in a row of its own is still found.
// The case's own failure for the drive at a place, named in the run for
// the device handle whose place the run's failed read could not read, with
// the same status: still named. Another handle, another status, a failed
// read of no handle, or one handle for two places is not it.
TEST(SweepJudge, TheCasesFailureNamedForTheHandleWhosePlaceIsUnreadIsStillNamed) {
  const std::string head = "Hot spare candidates:\nSlot 2:1 Online\nSlot 2:3 Ready\n";
  const std::string capacity = "TESSMAR3: failure reading the capacity (READ CAPACITY (10)) of the drive ";
  const std::string atPlace = capacity + "at Enclosure#/Slot# = 2:2; ZOLLIB Status = 0x00000001 \n";
  const std::string atOther = capacity + "at Enclosure#/Slot# = 2:4; ZOLLIB Status = 0x00000001 \n";
  auto ofHandle = [&](int handle, const char* status) {
    return capacity + "of device handle " + std::to_string(handle) + ", whose place could not be read; ZOLLIB Status = " +
           status + " \n";
  };
  const std::string own = "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n"
                          "TESSMAR3: failure reading SAS Device Page 0 (page address 0x20000017); ZOLLIB Status = "
                          "0x00000001 \n";
  const char* byHandle =
      R"({"action":1,"adapter":0,"address":"0x20000017","after":2,"count":1,"function":"0x04","iocStatus":"0x0004","page":"sasDevice.0"})";
  const char* ofNoHandle = R"({"adapter":0,"function":"0x04","page":"sasPhy.0","iocStatus":"0x0004","count":1})";
  struct Case {
    const char* name;
    std::string base, run;
    const char* hook;
    Outcome outcome;
  } cases[] = {
      {"the handle asked for, the same status", head + atPlace, head + ofHandle(23, "0x00000001") + own, byHandle,
       Outcome::kNamed},
      {"another handle", head + atPlace, head + ofHandle(25, "0x00000001") + own, byHandle, Outcome::kF9},
      {"another status", head + atPlace, head + ofHandle(23, "0x00000034") + own, byHandle, Outcome::kF9},
      {"a failed read of no handle", head + atPlace, head + ofHandle(23, "0x00000001") + own, ofNoHandle,
       Outcome::kF9},
      {"one handle for two places", head + atPlace + atOther, head + ofHandle(23, "0x00000001") + own, byHandle,
       Outcome::kF9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Baseline base;
    base.run = observed(1, c.base, {}, {});
    sweep::RunFacts facts = failedBy(c.hook, "tessmar3");
    facts.caseFailureMet = true;
    const sweep::Judgement j = sweep::judge(base, observed(1, c.run, {}, {}), facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
  }
}

TEST(SweepJudge, RowsOfARepeatedKeyArePairedByTheirBestMatch) {
  sweep::Baseline base;
  base.run = observed(0,
                      "EID  PNO  InDwdCnt  RnDiErCnt\n252  0    0         0\n252  1    0         0\n252  2    5         0\n"
                      "252  3    0         0\n",
                      {}, {});
  // The failed row widens the run's columns: no line of the table is as
  // the baseline printed it.
  const std::string heading = "EID   PNO   InDwdCnt   RnDiErCnt  Ctrl  Status  ErrMsg\n";
  const std::string failedRow = "252   0     -          -          1     Failed  Failed to get the error log (status 0x3)\n";
  const auto row = [](const char* pno, const char* dwords) {
    return std::string("252   ") + pno + "     " + dwords + "          0\n";
  };
  struct Case {
    const char* name;
    std::string out;
    bool listed;        // F6
    const char* value;  // the value found, or ""
  } cases[] = {
      {"a failed row keyed as the others", heading + row("1", "0") + failedRow + row("2", "5") + row("3", "0"), false, ""},
      {"a failed row, and a value read otherwise after it", heading + failedRow + row("1", "0") + row("2", "7") +
                                                                 row("3", "0"),
       true, "value: row 252: 5 -> 7"},
      {"a row dropped for a failure named, a value read otherwise",
       heading + row("1", "0") + row("2", "5") + row("3", "9") + "PHY 0: Failed to get the error log (status 0x3)\n",
       true, "value: row 252: 0 -> 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::Judgement j = sweep::judge(
        base, observed(3, c.out, {}, {}), failedBy(R"({"command":"0x11","controller":0,"frame":7,"status":3,"count":1})"));
    EXPECT_EQ(listedAs(j, Outcome::kF6), c.listed) << sweep::outcomeName(j.outcome);
    std::vector<std::string> values;
    for (const std::string& d : j.diff)
      if (d.rfind("value: ", 0) == 0) values.push_back(d);
    EXPECT_EQ(values, *c.value ? std::vector<std::string>{c.value} : std::vector<std::string>{});
  }
}

// A display that lists devices by their place lists one whose place could
// not be read after the others: each device's block is compared with the
// baseline's block of the same device, paired by what it still shows. Any
// other order, a block dropped or a value read otherwise is still listed.
TEST(SweepJudge, ADeviceWhosePlaceIsUnreadIsComparedWithItselfWhereverItIsListed) {
  const auto device = [](const char* enclosure, const char* slot, const char* address, const char* state,
                         const char* serial, const char* protocol) {
    return std::string("Device is a Hard disk\n  Enclosure #                             : ") + enclosure +
           "\n  Slot #                                  : " + slot +
           "\n  SAS Address                             : " + address +
           "\n  State                                   : " + state +
           "\n  Model Number                            : QOV HD500NM\n  Serial No                               : " +
           serial + "\n  Protocol                                : " + protocol + "\n";
  };
  const std::string d0 = device("1", "0", "4433221-1-9000-0000", "Ready (RDY)", "ZC0B2C3D", "SATA");
  const std::string d1 = device("1", "1", "4433221-1-9100-0000", "Ready (RDY)", "ZC0B2C3E", "SATA");
  const std::string d2 = device("1", "2", "4433221-1-9200-0000", "Optimal (OPT)", "ZC0B2C3F", "SAS");
  const std::string unplaced0 = device("Unread", "Unread", "Unread", "Ready (RDY)", "ZC0B2C3D", "Unread");
  const std::string unplaced1 = device("Unread", "Unread", "Unread", "Ready (RDY)", "ZC0B2C3E", "Unread");
  const std::string blank = device("Unread", "Unread", "Unread", "Unread", "Unread", "Unread");
  // A device of another kind, with other properties, sorts among the disks.
  const std::string enclosure =
      "Device is a Enclosure services device\n  Enclosure #                             : 1\n"
      "  Slot #                                  : 12\n  Serial No                               : 0E4D1C3E\n";
  const auto report = [](const std::vector<std::string>& devices, bool failed) {
    std::string out = "Physical device information\n----------\n";
    if (failed)
      out += "TESSMAR2: failure reading SAS Device Page 0 (page address 0x20000009); ZOLLIB Status = 0x00000001 \n"
             "TESSMAR2: IocStatus = 4 IocLogInfo = 0\n";
    out += "Initiator at ID #7\n";
    for (const std::string& d : devices) out += "\n" + d;
    return out + "----------\n" +
           (failed ? "TESSMAR2: Error executing command DISPLAY.\n" : "TESSMAR2: Command DISPLAY Completed Successfully.\n");
  };
  const sweep::RunFacts facts = failedBy(
      R"({"action":0,"adapter":3,"address":"0x20000009","function":"0x04","iocStatus":"0x0004","page":"sasDevice.0"})",
      "tessmar2");
  const auto with = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> base, run;
    std::vector<std::string> values;  // listed (F6), in order
  } cases[] = {
      {"the device whose place could not be read listed last", {d0, d1}, {d1, unplaced0}, {}},
      {"of three, the one left when the others are paired", {d0, d1, d2}, {d0, d2, blank}, {}},
      {"two listed last in their order", {d0, d1, d2}, {d2, unplaced0, unplaced1}, {}},
      {"listed after a device of another kind", {d0, d1, enclosure}, {d1, enclosure, unplaced0}, {}},
      {"listed after a device of another kind, whose value is read otherwise", {d0, d1, enclosure},
       {d1, with(enclosure, "0E4D1C3E", "0E4D1C3F"), unplaced0}, {"value: Serial No: 0E4D1C3E -> 0E4D1C3F"}},
      {"a placed device's value read otherwise", {d0, d1}, {with(d1, "ZC0B2C3E", "ZC0B2C3X"), unplaced0},
       {"value: Serial No: ZC0B2C3E -> ZC0B2C3X"}},
      {"the unplaced device's value read otherwise", {d0, d1}, {d1, with(unplaced0, "Ready (RDY)", "Failed (FLD)")},
       {"value: State: Ready (RDY) -> Failed (FLD)"}},
      {"the unplaced device showing another's serial number", {d0, d1, d2}, {d1, d2, with(unplaced0, "ZC0B2C3D", "ZC0B2C3F")},
       {"value: Serial No: ZC0B2C3D -> ZC0B2C3F"}},
      {"a device moved last with every value read", {d0, d1}, {d1, d0},
       {"value: Slot #: 0 -> 1", "value: SAS Address: 4433221-1-9000-0000 -> 4433221-1-9100-0000",
        "value: Serial No: ZC0B2C3D -> ZC0B2C3E", "value: Slot #: 1 -> 0", "value: ... 2 more"}},
      // Where the run lists fewer, each is compared where it stands.
      {"a device dropped, a placed device's value read otherwise", {d0, d1, d2},
       {with(d2, "Optimal (OPT)", "Degraded (DGD)"), unplaced0}, {"value: State: Optimal (OPT) -> Degraded (DGD)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Baseline base;
    base.run = observed(0, report(c.base, false), {}, {});
    const sweep::Judgement j = sweep::judge(base, observed(1, report(c.run, true), {}, {}), facts);
    std::vector<std::string> values;
    for (const std::string& d : j.diff)
      if (d.rfind("value: ", 0) == 0) values.push_back(d);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(listedAs(j, Outcome::kF6), !c.values.empty()) << sweep::outcomeName(j.outcome);
    if (c.values.empty()) {
      EXPECT_EQ(j.outcome, Outcome::kNamed) << j.diff.at(0);
    }
  }
}

TEST(SweepJudge, ATablesRowsAndStatusValuesAreCompared) {
  const std::string report =
      "Controller = 1\nStatus = Success\n\n--------------------------------\n"
      "EID:Slt DID State DG     Size Intf Med\n--------------------------------\n"
      "252:0     8 Onln   0 558.4 GB SAS  HDD\n252:1     9 Onln   0 558.4 GB SAS  HDD\n"
      "--------------------------------\nBBU Status = Optimal\nStatus = Optimal\n"
      "Drive  Status  ErrCd ErrMsg\n252:1  Success     0 -\n";
  sweep::Baseline base;
  base.run = observed(0, report, {}, {});
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"opcode":"0x02020000","status":3,"count":1,"after":1})");
  facts.program = "quendix";
  auto moved = [](std::string out, const std::string& from, const std::string& to) {
    out.replace(out.find(from), from.size(), to);
    return out;
  };
  auto replaced = [&](const std::string& from, const std::string& to) { return moved(report, from, to); };
  struct Case {
    const char* name;
    int status;
    std::string out;
    Outcome outcome;
    std::vector<std::string> values;
  } cases[] = {
      {"a row's cell from the failed read", 0, replaced("252:1     9 Onln   0", "252:1     9 Onln   -"), Outcome::kF1,
       {"value: row 252:1: 0 -> -"}},
      {"a row marked unread", 3,
       replaced("252:1     9 Onln   0 558.4 GB SAS  HDD", "252:1     9 Unread -  -        -    -") +
           "Drive 252:1 could not be read (status 3)\n",
       Outcome::kNamed, {}},
      {"a row realigned", 0, replaced("252:1     9 Onln   0", "252:1  9 Onln  0"), Outcome::kF1, {}},
      // The columns in another order (a row left with its number alone
      // gives the table's printer none): each row's cells under theirs.
      {"the columns in another order", 0,
       replaced("EID:Slt DID State DG     Size Intf Med\n--------------------------------\n"
                "252:0     8 Onln   0 558.4 GB SAS  HDD\n252:1     9 Onln   0",
                "EID:Slt DID DG State     Size Intf Med\n--------------------------------\n"
                "252:0     8  0 Onln  558.4 GB SAS  HDD\n252:1     9  0 Onln "),
       Outcome::kF1, {}},
      {"the columns in another order and a cell from the failed read", 0,
       replaced("EID:Slt DID State DG     Size Intf Med\n--------------------------------\n"
                "252:0     8 Onln   0 558.4 GB SAS  HDD\n252:1     9 Onln   0",
                "EID:Slt DID DG State     Size Intf Med\n--------------------------------\n"
                "252:0     8  0 Onln  558.4 GB SAS  HDD\n252:1     9  - Onln "),
       Outcome::kF1, {"value: row 252:1: Onln -> -", "value: row 252:1: 0 -> Onln"}},
      // A row of the command's outcome for each object is no row read.
      {"a row of outcomes", 3,
       replaced("252:1  Success     0 -", "252:1  Failure     3 -") + "Failed to get drive information (status 3)\n",
       Outcome::kNamed, {}},
      {"a status read otherwise", 3,
       replaced("\nStatus = Optimal", "\nStatus = Unknown") + "Failed to get the status (status 3)\n", Outcome::kF6,
       {"value: Status: Optimal -> Unknown"}},
      {"the command's status", 3,
       replaced("Status = Success", "Status = Failure") + "Failed to get the status (status 3)\n", Outcome::kNamed, {}},
      // A row that holds fewer columns first: the others' cells move with
      // their heading.
      {"columns moved with their heading", 3,
       moved(moved(moved(report, "EID:Slt DID State DG     Size Intf Med", "EID:Slt DID Med State DG     Size Intf"),
                   "252:0     8 Onln   0 558.4 GB SAS  HDD", "252:0"),
             "252:1     9 Onln   0 558.4 GB SAS  HDD", "252:1     9 HDD  Onln   0 558.4 GB SAS") +
           "Failed to get drive information (status 3)\n",
       Outcome::kNamed, {}},
      {"cells moved under the same heading", 3,
       replaced("252:1     9 Onln   0 558.4 GB SAS  HDD", "252:1     9 Onln   0 558.4 GB HDD  SAS") +
           "Failed to get drive information (status 3)\n",
       Outcome::kF6, {"value: row 252:1: SAS -> HDD", "value: row 252:1: HDD -> SAS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep::Judgement j = sweep::judge(base, observed(c.status, c.out, {}, {}), facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    std::vector<std::string> values;
    for (const std::string& d : j.diff)
      if (d.rfind("value: ", 0) == 0) values.push_back(d);
    EXPECT_EQ(values, c.values);
  }
  // The baseline's line naming its own failure given way to the run's,
  // which ends the report earlier: no value read otherwise.
  sweep::Baseline failing;
  failing.run = observed(3, "System\nAdapter 1: Failed to get the PD list (status 0x3).\n"
                            "Adapter #1: Failed to Perform PD List Operation.\nExit Code: 0x03\n", {}, {});
  const sweep::Judgement ended = sweep::judge(
      failing, observed(3, "System\nAdapter 1: Failed to get the controller information (status 0x3).\n"
                           "Adapter #1: Failed to Perform AdpAll information Operation.\nExit Code: 0x03\n", {}, {}),
      facts);
  EXPECT_TRUE(std::none_of(ended.diff.begin(), ended.diff.end(), [](const std::string& d) { return d.rfind("value: ", 0) == 0; }))
      << ended.diff.at(0);
}

// A failing run that drops more than half of the baseline's report under
// a few new lines naming the failure, or that failed one occurrence of a
// read of several objects and sent fewer of them, dropping lines, withheld
// the report past the failed read.
TEST(SweepJudge, AReportWithheldPastTheFailedRead) {
  std::string report = "Controller = 1\nStatus = Success\n";
  for (int i = 0; i < 8; ++i) report += "Drive 252:" + std::to_string(i) + " = Onln\n";
  report += "BBU Status = Optimal\n";
  sweep::Baseline base;
  base.run = observed(0, report, {}, {});
  std::string marked = "Controller = 1\nStatus = Failure\n";
  for (int i = 0; i < 8; ++i) marked += "Drive 252:" + std::to_string(i) + " = Unread\n";
  marked += "BBU Status = Optimal\nDrive records could not be read (status 3)\n";
  struct Case {
    const char* name;
    const char* hook;
    std::size_t baseSent, runSent;  // reads of the other drives
    std::string out;
    Outcome outcome;
  } cases[] = {
      // The report ends at the failed section: its start printed, the rest
      // given way to one line.
      {"the report ended at the failed section", R"({"controller":0,"opcode":"0x05010000","status":3,"count":1})", 1,
       1, "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nFailed to get BBU Information (status 3)\n",
       Outcome::kF9},
      // A read the rest of the report depends on (depended-reads.txt).
      {"a read the rest depends on", R"({"controller":0,"opcode":"0x01010000","status":3,"count":1})", 1, 1,
       "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nController could not be read (status 3)\n",
       Outcome::kNamed},
      // A piece of a term log read piece by piece: the pieces after it
      // cannot be found.
      {"a term log's piece", R"({"after":1,"controller":0,"count":1,"opcode":"0x01090200","status":3})", 1, 1,
       "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n"
       "Error reading firmware term log data (status 0x3).\n",
       Outcome::kNamed},
      // The controller unread as a whole: nothing of its report to keep.
      {"the controller unread as a whole", R"({"controller":0,"opcode":"0x01020100","status":3,"count":1})", 1, 1,
       "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n"
       "Description = Controller could not be read (status 0x3)\n",
       Outcome::kNamed},
      // Nothing of the report but the failure: a read the whole of it needs.
      {"nothing printed but the failure", R"({"controller":0,"opcode":"0x01010000","status":3,"count":1})", 1, 1,
       "Controller = 1\nStatus = Failure\nController could not be read (status 3)\n", Outcome::kNamed},
      {"each value marked", R"({"controller":0,"opcode":"0x02020000","status":3})", 8, 8, marked, Outcome::kNamed},
      {"the other drives not read", R"({"controller":0,"opcode":"0x02020000","status":3,"count":1,"after":2})", 7, 2,
       "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nDrive 252:2 = Unread\n"
       "Failed to get Device Information (status 3)\nBBU Status = Optimal\n",
       Outcome::kF9},
      {"the other drives read", R"({"controller":0,"opcode":"0x02020000","status":3,"count":1,"after":2})", 7, 7,
       "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nDrive 252:2 = Unread\n"
       "Drive 252:3 = Onln\nDrive 252:4 = Onln\nDrive 252:5 = Onln\nDrive 252:6 = Onln\nDrive 252:7 = Onln\n"
       "Failed to get Device Information (status 3)\nBBU Status = Optimal\n",
       Outcome::kNamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::RunFacts facts;
    facts.hook = json::parse(c.hook);
    facts.program = "quendix";
    facts.otherReads = {c.baseSent, c.runSent};
    const sweep::Judgement j = sweep::judge(base, observed(3, c.out, {}, {}), facts);
    EXPECT_EQ(sweep::outcomeName(j.outcome), std::string(sweep::outcomeName(c.outcome)));
    if (c.outcome == Outcome::kF9) {
      EXPECT_EQ(j.diff.at(0).rfind("withheld past the read: ", 0), 0u) << j.diff.at(0);
    }
  }
  // A file the step was given, which both runs leave as they found it,
  // is no part of what the run printed: nothing printed but the failure
  // (on standard error). A file the run changed, or the report's start
  // printed beside it, is.
  {
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"controller":0,"opcode":"0x02020000","status":3})");
    facts.program = "quendix";
    const std::string given = "--- file cmds.txt\n-PDList -a1\n-LDInfo -Lall -a1\n";
    sweep::Baseline withFile;
    withFile.run = observed(0, report + given, {}, {});
    const auto failed = [](const std::string& out) {
      sweep::Observed o = observed(3, out, {}, {});
      o.err = "Failed to get Device Information (status 3)\n";
      return o;
    };
    EXPECT_EQ(sweep::judge(withFile, failed(given), facts).outcome, Outcome::kNamed);
    EXPECT_EQ(sweep::judge(withFile, failed("--- file cmds.txt\n-PDList -a1\n"), facts).outcome, Outcome::kF9);
    EXPECT_EQ(sweep::judge(withFile, failed("Controller = 1\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n" + given), facts)
                  .outcome,
              Outcome::kF9);
  }
  // The IR utilities' log page 0 holds the whole log LOGIR uploads;
  // another page failed is no read the log depends on.
  {
    sweep::RunFacts facts;
    facts.program = "tessmar2";
    const std::string out = "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n"
                            "TESSMAR2: failure reading Log Page 0; ZOLLIB Status = 0x00000001 \n";
    facts.hook = json::parse(
        R"({"action":1,"adapter":3,"address":"0x00000000","function":"0x04","iocStatus":"0x0004","page":"log.0"})");
    EXPECT_EQ(sweep::judge(base, observed(1, out, {}, {}), facts).outcome, Outcome::kNamed);
    facts.hook = json::parse(
        R"({"action":1,"adapter":3,"address":"0x00000000","function":"0x04","iocStatus":"0x0004","page":"ioUnit.1"})");
    EXPECT_EQ(sweep::judge(base, observed(1, out, {}, {}), facts).outcome, Outcome::kF9);
  }
  // An adapter refused as a whole for its arming at start-up, in its status
  // block; the arming's line beside the report refuses nothing.
  {
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"adapter":1,"function":"0x04","page":"log.0","iocStatus":"0x0004"})");
    facts.program = "quendix";
    const std::string start = "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n";
    const std::string arming = "Events of adapter 0x4000001 could not be enabled (status 0x4004)\n";
    EXPECT_EQ(sweep::judge(base, observed(255, start + "Description = " + arming, {}, {}), facts).outcome,
              Outcome::kNamed);
    sweep::Observed beside = observed(255, start, {}, {});
    beside.err = arming;
    EXPECT_EQ(sweep::judge(base, beside, facts).outcome, Outcome::kF9);
    // An enclosure's page at its first occurrence (the drive cache's walk)
    // unreads the drive list as a whole; at a later one it does not.
    const std::string unread = start + "Failed to get PD Info (status 0x4004)\n";
    facts.hook = json::parse(R"({"adapter":2,"action":1,"address":"0x10000002","function":"0x04","page":"enclosure.0",
                                 "iocStatus":"0x0004","count":1})");
    EXPECT_EQ(sweep::judge(base, observed(255, unread, {}, {}), facts).outcome, Outcome::kNamed);
    facts.hook["after"] = 1;
    EXPECT_EQ(sweep::judge(base, observed(255, unread, {}, {}), facts).outcome, Outcome::kF9);
    // Every drive's INQUIRY from one on: each drive's record unread as a
    // whole; one drive's alone is not.
    facts.hook = json::parse(R"({"adapter":2,"after":9,"command":"0x12","function":"0x00","iocStatus":"0x0004"})");
    EXPECT_EQ(sweep::judge(base, observed(255, unread, {}, {}), facts).outcome, Outcome::kNamed);
    facts.hook["count"] = 1;
    EXPECT_EQ(sweep::judge(base, observed(255, unread, {}, {}), facts).outcome, Outcome::kF9);
  }
  // A read the rest depends on for one program alone (tessmar's firmware
  // check, IOC page 6).
  {
    sweep::RunFacts facts;
    facts.hook = json::parse(
        R"({"action":0,"adapter":3,"address":"0x00000000","function":"0x04","iocStatus":"0x0004","page":"ioc.6"})");
    const sweep::Observed refused = observed(
        1,
        "Controller = 1\nStatus = Failure\nDrive 252:0 = Onln\nDrive 252:1 = Onln\n"
        "TESSMAR2: failure reading IOC Page 6; ZOLLIB Status = 0x00000001\n",
        {}, {});
    facts.program = "tessmar2";
    EXPECT_EQ(sweep::judge(base, refused, facts).outcome, Outcome::kNamed);
    facts.program = "wendrop3";
    EXPECT_EQ(sweep::judge(base, refused, facts).outcome, Outcome::kF9);
  }
  // A section whose list could not be read named in its place, the report
  // going on past it: it did not end at the failure. Ended there, it did.
  {
    sweep::Baseline sections;
    std::string whole = "Controller = 1\nStatus = Success\nModel = X\nSerial = Y\n";
    for (int i = 0; i < 8; ++i) whole += "Drive 252:" + std::to_string(i) + " = Onln\n";
    sections.run = observed(0, whole + "BBU Status = Optimal\nBBU Temperature = 27 C\n", {}, {});
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"controller":0,"opcode":"0x02010000","status":3})");
    facts.program = "quendix";
    const std::string start = "Controller = 1\nStatus = Failure\nModel = X\nSerial = Y\nDevice list could not be read (status 3)\n";
    EXPECT_EQ(sweep::judge(sections, observed(3, start + "BBU Status = Optimal\nBBU Temperature = 27 C\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(sections, observed(3, start, {}, {}), facts).outcome, Outcome::kF9);
    // One line of the report kept past it: the report ended there.
    EXPECT_EQ(sweep::judge(sections, observed(3, start + "BBU Temperature = 27 C\n", {}, {}), facts).outcome, Outcome::kF9);
  }
  // An adapter whose events could not be enabled at start-up, refused to
  // the command that reaches it: no value of it is kept current, and its
  // report is refused whole. Named on standard error alone, the adapter
  // left unarmed is no refusal of the report that ends.
  {
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"adapter":1,"callback":20,"errno":"EIO"})");
    facts.program = "quendix";
    const std::string arming = "Events of adapter 0x4000001 could not be enabled (status 0x8017)\n";
    sweep::Observed refused =
        observed(255, "Controller = 1\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nDescription = " + arming, {}, {});
    refused.err = arming;
    EXPECT_EQ(sweep::judge(base, refused, facts).outcome, Outcome::kNamed);
    sweep::Observed ended = observed(
        255, "Controller = 1\nDrive 252:0 = Onln\nDrive 252:1 = Onln\nFailed to get BBU Information (status 0x8017)\n",
        {}, {});
    ended.err = arming;
    EXPECT_EQ(sweep::judge(base, ended, facts).outcome, Outcome::kF9);
  }
  // The reads of other objects: the failed request's kind sent for another
  // drive; the same request sent again is none, nor one a hook answered.
  auto record = [](const char* mbox, const char* hook = nullptr) {
    json e = {{"kind", "dcmd"}, {"controller", 0}, {"opcode", "0x02020000"}, {"mbox", mbox}, {"status", 0}};
    if (hook) e["hook"] = hook, e["status"] = 3;
    return e;
  };
  const json third = json::parse(R"({"controller":0,"opcode":"0x02020000","status":3,"count":1,"after":2})");
  const std::vector<json> drives = {record("08"), record("09"), record("0a"), record("0a"), record("0b"), record("0c")};
  const sweep::OtherReads stopped =
      sweep::otherObjectsRead(third, drives, {record("08"), record("09"), record("0a", "sweep")});
  EXPECT_EQ(stopped.base, 4u);  // 08, 09, 0b, 0c: 0a read twice is one object
  EXPECT_EQ(stopped.run, 2u);
  const sweep::OtherReads all = sweep::otherObjectsRead(
      third, drives, {record("08"), record("09"), record("0a", "sweep"), record("0a"), record("0b"), record("0c")});
  EXPECT_EQ(all.run, 4u);
  // A drive whose record the case's own hook refuses in both runs is read
  // in both: the run that fails the next drive's sends every other one.
  const std::vector<json> caseFailing = {record("08"), record("09", "case"), record("0a"), record("0b")};
  const sweep::OtherReads besideCase = sweep::otherObjectsRead(
      third, caseFailing, {record("08"), record("09", "case"), record("0a", "sweep"), record("0b")});
  EXPECT_EQ(besideCase.base, 3u);
  EXPECT_EQ(besideCase.run, 3u);
  // A record read and then written back by the same request: the write
  // the failed read withholds is no read of another object.
  {
    json write = record("00");
    write["changed"] = true;
    write["data"] = "0600";
    const json options = json::parse(R"({"controller":0,"opcode":"0x02020000","status":3,"count":1})");
    EXPECT_EQ(sweep::otherObjectsRead(options, {record("00"), write}, {record("00", "sweep")}).base, 0u);
  }
  // The same record read twice reads no other object, nor a record probed
  // with a short buffer and read whole.
  const json log = json::parse(R"({"controller":0,"opcode":"0x02020000","status":3,"count":1})");
  EXPECT_EQ(sweep::otherObjectsRead(log, {record("08"), record("08")}, {record("08", "sweep")}).base, 0u);
  json probe = record("08"), whole = record("08");
  probe["length"] = 8, whole["length"] = 196, whole["path"] = "family0";
  EXPECT_EQ(sweep::otherObjectsRead(log, {probe, whole}, {record("08", "sweep")}).base, 0u);
  // A SCSI command's other pages of the same device read no other object;
  // the same command sent to another device does.
  auto scsi = [](const char* cdb, int device, const char* hook = nullptr) {
    json e = {{"kind", "mpi"}, {"adapter", 2}, {"function", "0x00"}, {"cdb", cdb}, {"devHandle", device}, {"iocStatus", 0}};
    if (hook) e["hook"] = hook, e["iocStatus"] = 4;
    return e;
  };
  const json inquiry = json::parse(R"({"adapter":2,"function":"0x00","command":"0x12","iocStatus":"0x0004","count":1})");
  const sweep::OtherReads pages = sweep::otherObjectsRead(
      inquiry, {scsi("120000006000", 9), scsi("120183004000", 9), scsi("1201b1004000", 9), scsi("120000006000", 10)},
      {scsi("120000006000", 9, "sweep"), scsi("120000006000", 10)});
  EXPECT_EQ(pages.base, 1u);  // device 10 alone
  EXPECT_EQ(pages.run, 1u);
  EXPECT_EQ(sweep::otherObjectsRead(inquiry, {scsi("120000006000", 9), scsi("120000006000", 10)},
                                    {scsi("120000006000", 9, "sweep")})
                .run,
            0u);
  // A firmware upload's length query and then its data read one image;
  // another image type is another object.
  {
    auto upload = [](int type, int size, const char* hook = nullptr) {
      json e = {{"kind", "mpi"},   {"adapter", 3}, {"function", "0x12"}, {"imageType", type},
                {"offset", 0},     {"size", size}, {"iocStatus", 0}};
      if (hook) e = {{"kind", "mpi"}, {"adapter", 3}, {"function", "0x12"}, {"hooked", true}, {"iocStatus", 4}, {"hook", hook}};
      return e;
    };
    const json length = json::parse(R"({"adapter":3,"function":"0x12","iocStatus":"0x0004","count":1})");
    EXPECT_EQ(sweep::otherObjectsRead(length, {upload(2, 0), upload(2, 4096)}, {upload(2, 0, "sweep")}).base, 0u);
    EXPECT_EQ(sweep::otherObjectsRead(length, {upload(2, 0), upload(0, 0)}, {upload(2, 0, "sweep")}).base, 1u);
  }
  // The case's own failure met as in the baseline: its row in the list of
  // failures given way to the run's is withheld.
  {
    sweep::Baseline failing;
    failing.run = observed(255,
                           "Ctrl Status ErrCd ErrMsg\n   3 Failed 32791 Failed to get Version Info\n"
                           "Drive /c3/s0 :\nState = Onln\n",
                           {}, {});
    sweep::RunFacts facts;
    facts.hook = json::parse(R"({"adapter":1,"function":"0x04","page":"sasPhy.0","iocStatus":"0x0004","count":1})");
    facts.program = "quendix";
    const sweep::Observed run = observed(
        255, "Ctrl Status ErrCd ErrMsg\n   3 Failed 16388 Failed to get drive information\nDrive /c3/s0 :\nState = Onln\n",
        {}, {});
    facts.caseFailureMet = true;
    const sweep::Judgement j = sweep::judge(failing, run, facts);
    EXPECT_EQ(j.outcome, Outcome::kF9);
    EXPECT_EQ(j.diff.at(0),
              "withheld past the read: the case's own failure, met as in the baseline, named no more:    3 Failed 32791 "
              "Failed to get Version Info");
    // A read the rest of the report depends on (a walk's page: the drive
    // list unread as a whole) holds the case's failure in what it withholds.
    sweep::RunFacts walk = facts;
    walk.hook = json::parse(R"({"adapter":1,"action":1,"address":"0x00000009","function":"0x04","page":"sasDevice.0",
                                "iocStatus":"0x0004"})");
    EXPECT_EQ(sweep::judge(failing, run, walk).outcome, Outcome::kNamed);
    // Both rows kept; or the case's failure not met as in the baseline.
    sweep::Observed both = run;
    both.out += "   3 Failed 32791 Failed to get Version Info\n";
    EXPECT_EQ(sweep::judge(failing, both, facts).outcome, Outcome::kNamed);
    // The case's row of the drive whose read failed first by the run's
    // failure: the same drive named with the run's status.
    sweep::Baseline drive;
    drive.run = observed(255, "Ctrl Status ErrCd ErrMsg\n   3 Failed 16388 Failed to get drive information of /c3/s0\n"
                              "Drive /c3/s1 :\nState = Onln\n", {}, {});
    EXPECT_EQ(sweep::judge(drive, observed(255, "Ctrl Status ErrCd ErrMsg\n   3 Failed 32791 Failed to get drive "
                                                "information of /c3/s0\nDrive /c3/s1 :\nState = Onln\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(drive, observed(255, "Ctrl Status ErrCd ErrMsg\n   3 Failed 32791 Failed to get drive "
                                                "information of /c3/s1\nDrive /c3/s1 :\nState = Onln\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // The same in the management library's form, the status with its own
    // text ("(0x09:0x0005): Input/output error"): the same unit named with
    // the run's status and text; another unit is not it.
    sweep::Baseline unit;
    const std::string rescan = "Rescanning controller /c0 for units and drives ...Failed.\n"
                               "Dropped and could not take back the following unit(s): [/c0/u1].\n"
                               "Could not rescan the following unit(s): [/c0/u0].\n";
    unit.run = observed(1, rescan + "The status flags or drives of /c0/u0 could not be read: (0x09:0x0005): "
                                    "Input/output error\n", {}, {});
    auto unitNamed = [&](const char* which) {
      return sweep::judge(unit, observed(1, rescan + "The status flags or drives of /c0/" + which +
                                                 " could not be read: (0x03:0x010C): Parameter index does not exist\n",
                                         {}, {}), facts)
          .outcome;
    };
    EXPECT_EQ(unitNamed("u0"), Outcome::kNamed);
    EXPECT_EQ(unitNamed("u2"), Outcome::kF9);
    // A read the rest depends on (the controller's own information): the
    // case's failure, named further on in the baseline, is in what it
    // withholds, also where the report goes on past it; one failed by a
    // read nothing depends on still names it.
    {
      sweep::Baseline later;
      later.run = observed(3, "System\nOperating System: VMkernel\nHardware\nProduct : X\n"
                              "Adapter 1: Failed to get the information of Device Id 8 (status 0x3).\nVirtual drive : os\n",
                           {}, {});
      const std::string ended = "System\nOperating System: VMkernel\nAdapter 1: Failed to get the controller information "
                                "(status 0x3).\nAdapter #1: Failed to Perform AdpAll information Operation.\n";
      auto namedNoMore = [&](const char* hook, const std::string& out) {
        sweep::RunFacts f = facts;
        f.hook = json::parse(hook);
        const sweep::Judgement j = sweep::judge(later, observed(3, out, {}, {}), f);
        return std::any_of(j.diff.begin(), j.diff.end(), [](const std::string& d) {
          return d.find("the case's own failure, met as in the baseline, named no more") != std::string::npos;
        });
      };
      const char* info = R"({"controller":0,"opcode":"0x01010000","status":3,"count":1,"after":4})";
      EXPECT_FALSE(namedNoMore(info, ended));
      // A log the run appended to holds earlier reports after its own.
      EXPECT_FALSE(namedNoMore(info, ended + "--- file VelmSAS.log\nHardware\nProduct : X\nVirtual drive : os\n"));
      EXPECT_FALSE(namedNoMore(info, ended + "Virtual drive : os\n"));
      EXPECT_TRUE(namedNoMore(R"({"controller":0,"opcode":"0x05010000","status":3,"count":1})", ended));
    }
    // A value the case's failure marks unread goes with its drive, which
    // the run's own failure withholds, where the line naming the case's
    // failure is kept; without that line the failure is named no more.
    sweep::Baseline marked;
    marked.run = observed(3, "Hardware\nStatus : Optimal\nAdapter 1: Failed to get the connectors (status 0x3).\n"
                             "PD\nConnector : Unread: Slot 0\nVendor Id : QOVDISK\nVirtual drive : os\n", {}, {});
    const std::string withheldDrive = "Hardware\nStatus : Unread\nAdapter 1: Failed to get the connectors (status 0x3).\n"
                                      "PD\nAdapter 1: Failed to get the PD list (status 0x3).\nVirtual drive : os\n";
    EXPECT_EQ(sweep::judge(marked, observed(3, withheldDrive, {}, {}), facts).outcome, Outcome::kNamed);
    const sweep::Judgement unnamed = sweep::judge(
        marked, observed(3, "Hardware\nStatus : Unread\nPD\nAdapter 1: Failed to get the PD list (status 0x3).\n"
                            "Virtual drive : os\n", {}, {}), facts);
    EXPECT_TRUE(std::any_of(unnamed.diff.begin(), unnamed.diff.end(), [](const std::string& d) {
      return d.rfind("withheld past the read: the case's own failure, met as in the baseline, named no more: ", 0) == 0;
    }));
    // A table realigned by another row keeps the case's row.
    const std::string drives = "Drive /c3/s0 :\nState = Onln\nSize = 558 GB\n";
    sweep::Baseline table;
    table.run = observed(255, drives + "Ctl Model       Status\n  3 Unread      -\n", {}, {});
    EXPECT_EQ(sweep::judge(table, observed(255, drives + "Ctl Model              Status\n  3 Unread             -\n"
                                                "Failed to get PD Info (status 0x4004)\n", {}, {}), facts).outcome,
              Outcome::kNamed);
    // A row of failures with its bare code (255 for a status wider than a
    // byte), named with the run's failure's status and code; not a row of
    // another controller.
    sweep::Baseline coded;
    coded.run = observed(255, drives + "Ctrl Status ErrCd ErrMsg\n   0 Failed   255 Failed to get Controller information "
                                       "(status 0x8017)\n", {}, {});
    EXPECT_EQ(sweep::judge(coded, observed(255, drives + "Ctrl Status ErrCd ErrMsg\n   0 Failed     3 Failed to get "
                                                         "Controller information (status 0x3)\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(coded, observed(255, drives + "Ctrl Status ErrCd ErrMsg\n   1 Failed     3 Failed to get "
                                                         "Controller information (status 0x3)\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // The same object named with the run's failure's status.
    sweep::Baseline unread;
    unread.run = observed(255, drives + "Description = Controller 3 could not be read (status 0x4004)\n", {}, {});
    EXPECT_EQ(sweep::judge(unread, observed(255, drives + "Description = Controller 3 could not be read (status 0x8017)\n",
                                            {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(unread, observed(255, drives + "Description = Controller 2 could not be read (status 0x4004)\n",
                                            {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // The controller the case's failure reads a part of, named unread as a
    // whole: nothing of it was read.
    sweep::Baseline part;
    part.run = observed(255, drives + "Description = Failed to get the model of controller 3 (status 0x4004)\n", {}, {});
    EXPECT_EQ(sweep::judge(part, observed(255, drives + "Description = Controller 3 could not be read (status 0x8017)\n",
                                          {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(part, observed(255, drives + "Description = Controller 2 could not be read (status 0x8017)\n",
                                          {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // A section holding the case's failure, in whose place the run names a
    // list it could not read: what the section said is given way to it.
    sweep::Baseline section;
    section.run = observed(255, drives + "Devices :\nDevice 8 = Onln\nDevice 9 information could not be read (status 0x3)\n"
                                         "Device 10 = Onln\nTerm log = 12 lines\n", {}, {});
    EXPECT_EQ(sweep::judge(section, observed(255, drives + "Device list could not be read (status 0x8017)\n"
                                             "Term log = 12 lines\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(section, observed(255, drives + "Devices :\nDevice 8 = Onln\nDevice 10 = Onln\n"
                                             "Term log could not be read (status 0x8017)\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // The description holds one failure: the run's own, met first, takes
    // it, the case's still marked in its row; not so where the row is
    // gone.
    sweep::Baseline described1;
    described1.run = observed(255, drives + "Description = Patrol read mode could not be read (status 0x3)\n"
                                            "  0  Opt  On      2&3\n  1  Opt  Unread  2&3\n", {}, {});
    const std::string taken = drives + "Description = Failed to get the spin-down settings (status 0x4004)\n"
                                       "  0  Opt  On      Unread\n";
    EXPECT_EQ(sweep::judge(described1, observed(255, taken + "  1  Opt  Unread  2&3\n", {}, {}), facts).outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(described1, observed(255, taken, {}, {}), facts).outcome, Outcome::kF9);
    // Named in the run's list of failures, its status apart; or not at all.
    sweep::Baseline described2;
    described2.run = observed(255, drives + "Description = Patrol read mode could not be read (status 0x3)\n", {}, {});
    const std::string own = drives + "Description = Failed to get the spin-down settings (status 0x4004)\n";
    EXPECT_EQ(sweep::judge(described2, observed(255, own + "\"ErrMsg\" : \"Patrol read mode could not be read\"\n", {}, {}),
                           facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(described2, observed(255, own, {}, {}), facts).outcome, Outcome::kF9);
    // A read the rest of the report depends on, failed after the case's
    // failure was met: what follows it is withheld, the case's failure too.
    {
      sweep::RunFacts depended = facts;
      depended.hook = json::parse(R"({"after":4,"controller":0,"count":1,"opcode":"0x01010000","status":3})");
      EXPECT_EQ(sweep::judge(section, observed(3, drives + "Description = Failed to get the log's information.\n", {}, {}),
                             depended)
                    .outcome,
                Outcome::kNamed);
    }
    // Its row, marked unread in the baseline, kept with its number alone.
    sweep::Baseline row;
    row.run = observed(255, drives + "Ctl  Model  Ids\n  3  Unread  0x97\n", {}, {});
    EXPECT_EQ(sweep::judge(row, observed(255, drives + "Ctl  Model  Ids\n  3\n"
                                         "Description = Controller 3 could not be read (status 0x8017)\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(row, observed(255, drives + "Ctl  Model  Ids\n  3\n"
                                         "Description = Controller 2 could not be read (status 0x8017)\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // A report that ends at its first failure (a count) names that one.
    sweep::Baseline count;
    count.run = observed(255, "Status = Failure\nDescription = Controller 4 could not be read (status 0x4004)\n", {}, {});
    EXPECT_EQ(sweep::judge(count, observed(255, "Status = Failure\nDescription = Controller 3 could not be read (status "
                                                "0x4004)\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    // The case's unread row marked unread in more of its cells.
    sweep::Baseline rows;
    rows.run = observed(255, drives + "p3    Unread   u0    558 GB\n", {}, {});
    EXPECT_EQ(sweep::judge(rows, observed(255, drives + "p3    Unread   Unread  Unread\n", {}, {}), facts).outcome,
              Outcome::kNamed);
    // The case's unread line (not a table's row) with more of its values
    // marked unread; not where a value the case marked is given back.
    sweep::Baseline unitLine;
    unitLine.run = observed(255, drives + "\tUnit 1: RAID 1 Unread ( Unread blocks): OK\n", {}, {});
    EXPECT_EQ(sweep::judge(unitLine, observed(255, drives + "\tUnit 1: RAID 1 Unread ( Unread blocks): Unread\n", {}, {}),
                           facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(unitLine, observed(255, drives + "\tUnit 1: RAID 1 Unread ( 4096 blocks): Unread\n", {}, {}),
                           facts)
                  .outcome,
              Outcome::kF9);
    // The same object named unread with the run's own status and its text,
    // met first; not another object.
    sweep::Baseline enclosureLine;
    enclosureLine.run =
        observed(255, drives + "/c0/e0        Could not be read: (0x03:0x010C): Parameter index does not exist\n", {}, {});
    EXPECT_EQ(sweep::judge(enclosureLine,
                           observed(255, drives + "/c0/e0        Could not be read: (0x09:0x0005): Input/output error\n", {}, {}),
                           facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(enclosureLine,
                           observed(255, drives + "/c0/e1        Could not be read: (0x09:0x0005): Input/output error\n", {}, {}),
                           facts)
                  .outcome,
              Outcome::kF9);
    // The same for a row whose key is a word (the one battery of a table).
    sweep::Baseline battery;
    battery.run = observed(255, drives + "bbu   On    Yes   OK       Unread 2023-11-20\n", {}, {});
    EXPECT_EQ(sweep::judge(battery, observed(255, drives + "bbu   On    Yes   Unread   Unread 2023-11-20\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(battery, observed(255, drives + "bbu   On    Yes   Unread   OK     2023-11-20\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(battery, observed(255, drives + "ups   On    Yes   Unread   OK     2023-11-20\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    // The object of the case's row and line named unread as a whole, the
    // reason in place of its columns; another object so named names nothing.
    sweep::Baseline policy;
    policy.run = observed(255, drives + "u0    RAID-5    OK     64K    Unread OFF\n", {}, {});
    policy.run.err = "The cache policy of /c0/u0 could not be read: (0x03:0x010C): Parameter index does not exist\n";
    sweep::Observed whole = observed(255, drives + "u0    Could not be read: (0x03:0x010C): Parameter index\n", {}, {});
    EXPECT_EQ(sweep::judge(policy, whole, facts).outcome, Outcome::kNamed);
    whole.out = drives + "u1    Could not be read: (0x03:0x010C): Parameter index\n";
    EXPECT_EQ(sweep::judge(policy, whole, facts).outcome, Outcome::kF9);
    // A reason of absence is an answer, no failure of the case's.
    sweep::Baseline reason;
    reason.run = observed(255, drives + "Basic Verify support: not supported\n", {}, {});
    EXPECT_EQ(sweep::judge(reason, observed(255, drives + "Basic Verify support: Unread\n", {}, {}), facts).outcome,
              Outcome::kNamed);
    // The run's description joins its failure to the case's.
    sweep::Baseline described;
    described.run = observed(255, "Status = Failure\nDescription = Failed to get Ctrl Info of controller 2 (status 0x4004)\n",
                             {}, {});
    const sweep::Observed joined = observed(
        255, "Status = Failure\nDescription = Failed to get PD Info (status 0x4004). Failed to get Ctrl Info of controller 2 "
             "(status 0x4004)\n", {}, {});
    EXPECT_EQ(sweep::judge(described, joined, facts).outcome, Outcome::kNamed);
    // The run's failure named between the failures the baseline joins.
    sweep::Baseline two;
    two.run = observed(255, drives + "Description = Failed to get Information from Host. Controller 2 could not be "
                                     "read (status 0x4004)\n", {}, {});
    EXPECT_EQ(sweep::judge(two, observed(255, drives + "Description = Failed to get Information from Host. Controller 1 "
                                                      "could not be read (status 0x4004). Controller 2 could not be "
                                                      "read (status 0x4004)\n", {}, {}), facts)
                  .outcome,
              Outcome::kNamed);
    EXPECT_EQ(sweep::judge(two, observed(255, drives + "Description = Failed to get Information from Host. Controller 1 "
                                                      "could not be read (status 0x4004)\n", {}, {}), facts)
                  .outcome,
              Outcome::kF9);
    facts.caseFailureMet = false;
    EXPECT_EQ(sweep::judge(failing, run, facts).outcome, Outcome::kNamed);
  }
  // A short report (a status block) is no report withheld.
  sweep::Baseline shortBase;
  shortBase.run = observed(0, "Controller = 1\nStatus = Success\nDescription = None\n", {}, {});
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"opcode":"0x05010000","status":3,"count":1})");
  facts.program = "quendix";
  EXPECT_EQ(sweep::judge(shortBase, observed(3, "Failed to get BBU Information (status 3)\n", {}, {}), facts).outcome,
            Outcome::kNamed);
}

// A display's values also come from a second snapshot whose values differ
// from the bundled system's: a made-up answer that equals the bundled
// value (patrol read mode 0, "Auto") then shows. Each edit names a place of
// the bundled system and gives it another value.
TEST(SweepJudge, TheSecondSnapshotsEditsChangeTheBundledValues) {
  const json fixture = json::parse(hwsim::defaultFixture());
  const json& edits = sweep::texts().secondSnapshotEdits;
  ASSERT_TRUE(edits.is_array());
  EXPECT_GE(edits.size(), 5u);
  for (const json& e : edits) {
    SCOPED_TRACE(e.dump());
    const json::json_pointer at(e.at("path").get<std::string>());
    ASSERT_TRUE(fixture.contains(at));
    EXPECT_NE(fixture.at(at), e.at("value"));
    EXPECT_EQ(fixture.at(at).type(), e.at("value").type());
    EXPECT_FALSE(e.value("why", "").empty());
  }
  // The same made-up answer: the run as the first snapshot's baseline,
  // and otherwise than the second's.
  sweep::Baseline first, second;
  first.run = observed(0, "Patrol Read Mode = Auto\n", {}, {});
  second.run = observed(0, "Patrol Read Mode = Manual\n", {}, {});
  const sweep::Observed madeUp = observed(0, "Patrol Read Mode = Auto\n", {}, {});
  sweep::RunFacts facts;
  facts.hook = json::parse(R"({"controller":0,"opcode":"0x01040300","status":3})");
  facts.program = "quendix";
  EXPECT_EQ(sweep::judge(first, madeUp, facts).outcome, Outcome::kSame);
  const sweep::Judgement j = sweep::judge(second, madeUp, facts);
  EXPECT_EQ(j.outcome, Outcome::kF1);
  EXPECT_EQ(j.diff.at(0), "value: Patrol Read Mode: Manual -> Auto");
}

// The tables: each a regular expression a line, comments and blank lines
// none; "{status}" stands for the failed answer in decimal or hex, or an
// errno's name and number; a line that is no expression is refused.
TEST(SweepJudge, TheTextTables) {
  sweep::TextTable t;
  std::string error;
  ASSERT_TRUE(sweep::TextTable::parse("# a comment\n\nnot found\nstatus {status}\\b\n", false, &t, &error)) << error;
  EXPECT_EQ(t.size(), 2u);
  EXPECT_TRUE(t.finds("Drive NOT FOUND"));
  EXPECT_FALSE(t.finds("Drive list status 3"));
  EXPECT_TRUE(t.finds("Drive list status 3", "0x0*3|3"));
  EXPECT_TRUE(t.finds("Drive list status 0x03", "0x0*3|3"));
  EXPECT_FALSE(t.finds("Drive list status 30", "0x0*3|3"));
  EXPECT_FALSE(sweep::TextTable::parse("ok\n(unclosed\n", false, &t, &error));
  EXPECT_EQ(error.rfind("line 2 ((unclosed): ", 0), 0u);
  ASSERT_TRUE(sweep::TextTable::parse("status\n", true, &t, &error));
  EXPECT_TRUE(t.finds("Status"));
  EXPECT_FALSE(t.finds("BBU Status"));
  struct Forms {
    const char* hook;
    const char* program;
    const char* forms;
  } forms[] = {
      {R"({"opcode":"0x02010000","status":3})", "quendix", "0x0*3|3"},
      {R"({"opcode":"0x02010000","status":"0x32"})", "quendix", "0x0*32|50"},
      {R"({"adapter":0,"function":"0x04","iocStatus":"0x0004"})", "tessmar3", "0x0*4|4"},
      {R"({"adapter":0,"function":"0x04","iocStatus":"0x0004"})", "quendix", "0x0*4|4|0x0*4004|16388"},
      {R"({"qz":0,"qzParam":"0x402/11","fwError":"0x010C"})", "ombrix", "0x0*10c|268"},
      {R"({"ioctl":"0xC0104D05","errno":"EIO"})", "quendix", "EIO|5|0x0*8017|32791"},
      {R"({"controller":0,"opcode":"0x02010000","errno":"EIO"})", "quendix", "EIO|5|0x0*8017|32791"},
      {R"({"controller":0,"frame":4,"errno":5})", "quendixkl", "5|0x0*8017|32791"},
      {R"({"callback":18,"errno":"EIO"})", "quendix", "EIO|5|0x0*8017|32791"},
      {R"({"adapter":0,"callback":18,"errno":"EIO"})", "quendix", "EIO|5|0x0*8017|32791"},
      {R"({"adapter":0,"function":"0x04","page":"log.0","errno":"EIO"})", "quendixkl", "EIO|5|0x0*8017|32791"},
      {R"({"adapter":0,"function":"0x04","page":"log.0","errno":"EIO"})", "tessmar3", "EIO|5|0x0*34|52"},
      {R"({"function":"0x03","errno":"EIO"})", "tessmar2_static", "EIO|5|0x0*34|52"},
      {R"({"adapter":1,"ioctl":"0xC0384C11","errno":"EIO"})", "wendrop2", "EIO|5|0x0*34|52"},
      {R"({"qz":0,"qzControl":"0x108","errno":"EIO"})", "ombrix", "EIO|5|0x0*5|5"},
      {R"({"hostCall":"write","errno":"EIO"})", "ombrix", "EIO|5"},
      {R"({"ioctl":"0xC0104D05"})", "quendix", ""},
  };
  for (const Forms& f : forms)
    EXPECT_EQ(sweep::statusForms(json::parse(f.hook), f.program), f.forms) << f.hook << " " << f.program;
  // The tables beside the sweep read.
  EXPECT_GT(sweep::texts().readFailure.size(), 0u);
  EXPECT_GT(sweep::texts().absence.size(), 0u);
  EXPECT_GT(sweep::texts().made.size(), 0u);
  EXPECT_GT(sweep::texts().madeValue.size(), 0u);
  EXPECT_GT(sweep::texts().changeFailure.size(), 0u);
  EXPECT_GT(sweep::texts().outcomeLabels.size(), 0u);
  EXPECT_GT(sweep::texts().armingFailure.size(), 0u);
}

}  // namespace

// A request a hook refused with an errno keeps its MPI function as the
// driver's number, not as text: reading which object it asked for still
// works (the pieces of one firmware upload are one image).
TEST(SweepJudge, AnMpiEntryWithItsFunctionAsANumberIsRead) {
  const json hook = json::parse(R"({"adapter":0,"function":"0x12","errno":"EIO"})");
  const std::vector<json> journal = {
      json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":18,"imageType":1,"offset":0,"size":4096})"),
      json::parse(R"({"kind":"mpi","adapter":0,"callback":18,"function":18,"imageType":1,"offset":4096,"size":4096})")};
  EXPECT_NO_THROW((void)sweep::otherObjectsRead(hook, journal, journal));
}
