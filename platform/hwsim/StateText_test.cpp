// Reading a state text while it is parsed (the big lists one element at a
// time) against parsing the whole document first and reading that: the
// same state for every valid text, the same refusal for every broken one,
// whatever the order of the top-level members. A member named twice, which
// the whole document keeps only once, is refused by the text's reader.
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/Json.h"

#include "platform/hwsim/SimLoader.h"
#include "platform/hwsim/SimModel.h"
#include "platform/hwsim/SimStore.h"
#include "platform/hwsim/StateJson.h"

namespace {

using nlohmann::json;
using namespace hwsim;

// What one reading of a state text gave, kept as plain values so that the outcomes of two readers
// can be compared field by field.
struct Outcome {
  bool loads = false;
  // In wholeDocument() parseError comes from the JSON parser and error from turning the parsed
  // document into a state, so at most one of them is filled. The loaded state is kept as its JSON
  // text and stays empty after a refusal, which lets two refusals compare equal in that field.
  std::string parseError, error, state;
};

// Writes a state back as JSON so that two states can be compared without a comparison of their
// structures, and a difference shows up readably in the failure message. Object members are kept
// sorted by name, so the order they had in the input does not matter here. The dump throws if the
// document holds a string that is not UTF-8.
std::string stateText(const SimSystemState &s) {
  json doc;
  stateToJson(s, &doc);
  return doc.dump();
}

// Hands the text straight to the reader under test, which fills both error strings itself. The
// state is written out only after success: whatever a refused reading has left in s by then must
// not take part in the comparison.
Outcome streamed(const std::string &text) {
  Outcome o;
  SimSystemState s;
  o.loads = stateFromText(text, &s, &o.parseError, &o.error);
  if (o.loads) o.state = stateText(s);
  return o;
}

// The reference that streamed() is measured against: the text is parsed completely before a single
// member is interpreted, so a syntax fault at the very end wins over a bad value near the start.
// Texts that name a member twice do not belong here, as the parsed object has already dropped the
// repeat.
Outcome wholeDocument(const std::string &text) {
  Outcome o;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception &e) {
    // The library's text is kept unshortened, with its exception prefix and position, so
    // expectSame() also checks that the other reader reports a syntax fault at the same place and
    // in the same words.
    o.parseError = e.what();
    return o;
  }
  SimSystemState s;
  // Reached only with a text that parsed; parseError stays empty from here on and a refusal shows
  // in error alone.
  o.loads = stateFromJson(doc, &s, &o.error);
  if (o.loads) o.state = stateText(s);
  return o;
}

// An object text with its members in this order (a name may repeat).
std::string inOrder(const std::vector<std::pair<std::string, json>> &members) {
  // Put together by hand because a json object would sort its members and keep one of two with the
  // same name. {"b", 1} and {"a", 2} come out as {"b":1,"a":2}, and a repeated name is written as
  // often as it is listed.
  std::string text = "{";
  for (const auto &[name, value] : members) {
    // The text is longer than its opening brace once a member has been written, so the comma goes
    // between members and not before the first one.
    if (text.size() > 1) text += ",";
    text += json(name).dump() + ":" + value.dump();
  }
  return text + "}";
}

// The default system with an event that takes its time from the clock, so
// that the clock a controller is read against shows in the state.
json fixture() {
  // Parsed afresh on each call, so a test may change what it gets without touching another test's
  // copy.
  json f = json::parse(defaultFixture());
  // The event gives no time of its own. A reader that came to the controllers before it knew the
  // clock would have to settle this event's time later, and a wrong order would show in the state
  // compared.
  f["controllers"][0]["eventLog"]["events"].push_back({{"code", 7}, {"description", "no time"}});
  // A fixed moment instead of whatever the bundled system holds, so the time the event takes on
  // can be told from the text of this test.
  f["clock"]["now"] = 700000000;
  return f;
}

// The default system's first controller grown to `total` drives in
// enclosures of 24 slots (the benchmark's large system).
json withDrives(size_t total) {
  // Grows a copy of the first controller and returns a system whose controller list holds nothing
  // else. If the controller already has `total` drives or more, none are added and its drives stay
  // as they were.
  json f = json::parse(defaultFixture());
  json c = f["controllers"][0];
  json drives = c["drives"];
  // A copy and not a reference: push_back() below works on the same list and may move its
  // elements.
  const json model = drives[0];
  unsigned id = 0;
  // Starts one above the highest deviceId in use, so the new drives collide neither with the
  // drives already there nor with one another. Were the highest 25, the first new drive would get
  // 26.
  for (const json &d : drives) id = std::max(id, d["deviceId"].get<unsigned>() + 1);
  // The slot starts out as if an enclosure had just been filled, which makes the first pass of the
  // loop create a new one instead of placing drives in the enclosures the system came with.
  unsigned enclosure = 300, slot = 24;
  while (drives.size() < total) {
    if (slot == 24) {
      json e = c["enclosures"][0];
      e["deviceId"] = ++enclosure;
      e["slots"] = 24;
      // The first enclosure added has deviceId 301 and so position 2, the next one 302 and
      // position 3. The position and the address are both derived from the number, which keeps
      // them distinct among the enclosures added here.
      e["position"] = enclosure - 299;
      e["sasAddress"] = 0x500605b00d0c0000ull + enclosure;
      c["enclosures"].push_back(e);
      slot = 0;
    }
    json d = model;
    d["deviceId"] = id;
    d["enclosure"] = enclosure;
    d["slot"] = slot++;
    // The copies are set to UGood whatever state the model drive is in, because the arrays of the
    // controller are not extended to take them in. Serial and address are made from the id, so no
    // two added drives share either.
    d["state"] = "UGood";
    d["serial"] = "BNC" + std::to_string(id);
    d["sasAddress"] = 0x5000c50000010000ull + id;
    drives.push_back(d);
    ++id;
  }
  // The loop filled a separate list, whereas the enclosures went straight into c, so the drives
  // have to be put back before the controller is used.
  c["drives"] = drives;
  f["controllers"] = json::array({c});
  return f;
}

// An object text with its members in reverse order; a member named in
// `raw` is written as that text. With a `name`, that member is written
// twice: first as `earlier`, then (in its own place) as its value.
std::string backwards(const json &o, const std::vector<std::pair<std::string, std::string>> &raw = {},
                      const std::string &name = "", const json &earlier = nullptr) {
  // Built by appending: g++ 12 at -O3 takes "," + a new text for an
  // overlapping copy.
  std::string text = "{";
  // Given {"a":1,"b":2} the result is {"b":2,"a":1}; with the name "a" and the earlier value 9 it
  // is {"a":9,"b":2,"a":1}. The earlier value is written whether or not the object has a member of
  // that name, so a true repeat needs a name that the object holds.
  if (!name.empty()) text.append(json(name).dump()).append(":").append(earlier.dump());
  // The pointers lead into `o` and are used before this function returns. An object lists its
  // members sorted by name, so walking the list from its end gives the names in descending order.
  std::vector<std::pair<std::string, const json *>> members;
  for (const auto &[k, v] : o.items()) members.emplace_back(k, &v);
  for (auto m = members.rbegin(); m != members.rend(); ++m) {
    std::string value = m->second->dump();
    // Raw text is how a repeated member gets inside a nested value: a json value could not carry
    // it, but the text of one can. Only members that `o` has are replaced; a raw entry under
    // another name is left out without notice.
    for (const auto &[k, t] : raw)
      if (k == m->first) value = t;
    if (text.size() > 1) text += ',';
    text += json(m->first).dump() + ":" + value;
  }
  return text + "}";
}

// The default system's lists with members of their first elements (and of
// a drive in one) out of order; with `twice`, one member of each of these
// is written twice as well.
std::string mixedMembers(const json &f, bool twice) {
  // An empty name tells backwards() to write nothing twice, so the same calls serve both settings
  // of `twice`.
  auto dup = [twice](const char *name) { return twice ? std::string(name) : std::string(); };
  const json &c0 = f["controllers"][0];
  // Built from the inside out. The first drive is turned around, the other drives are added as
  // they are, and the finished list goes into the controller below as raw text, since parsing it
  // again would sort the members and drop the repeat.
  std::string drives = "[" + backwards(c0["drives"][0], {}, dup("serial"), "EARLIER");
  for (size_t i = 1; i < c0["drives"].size(); ++i) drives += ',' + c0["drives"][i].dump();
  drives += "]";
  // Names descend within the controller, so both occurrences of hostNo come before the drives in
  // the text. With `twice`, that makes hostNo the first repeat a reader meets, ahead of the
  // drive's serial; the test of repeated members counts on this.
  std::string controllers = "[" + backwards(c0, {{"drives", drives}}, dup("hostNo"), 9);
  for (size_t i = 1; i < f["controllers"].size(); ++i) controllers += ',' + f["controllers"][i].dump();
  controllers += "]";
  // For the second family and the adapters only the first element is written; the controllers and
  // their drives keep the rest of their lists.
  const std::string qz = "[" + backwards(f["qzControllers"][0], {}, dup("id"), 77) + "]";
  const std::string adapters = "[" + backwards(f["adapters"][0], {}, dup("adapterName"), "earlier") + "]";
  // The members are written in this fixed order with the clock first. Members of the fixture other
  // than these five do not appear in the text.
  return "{\"clock\":" + f["clock"].dump() + ",\"controllers\":" + controllers + ",\"qzControllers\":" + qz +
         ",\"adapters\":" + adapters + ",\"host\":" + f["host"].dump() + "}";
}

// One text to be read in both ways, used by the tests that expect the two readings to agree.
struct Case {
  const char *what;
  std::string text;
  // The expected result is stated rather than taken from the reference reading, so a text that
  // both readers wrongly accept, or both wrongly refuse, fails as well.
  bool loads;
};

// First holds both readings to the expected result, then the text reader to the reference, in the
// parser's message, the refusal and the state. For a text that loads the last comparison carries
// the weight; for a refused one the two messages do. The failed checks do not stop the test, so
// one run shows them together for a case.
void expectSame(const Case &c) {
  const Outcome whole = wholeDocument(c.text), read = streamed(c.text);
  EXPECT_EQ(whole.loads, c.loads) << c.what << ": " << whole.parseError << whole.error;
  EXPECT_EQ(read.loads, c.loads) << c.what << ": " << read.parseError << read.error;
  EXPECT_EQ(read.parseError, whole.parseError) << c.what;
  EXPECT_EQ(read.error, whole.error) << c.what;
  EXPECT_EQ(read.state, whole.state) << c.what;
}

// The cases vary what a reader working through the text in order could trip over: spacing, size,
// the order of top-level members, lists that are empty or missing, and names of lists that turn up
// elsewhere.
TEST(StateText, ValidStatesReadAsTheWholeDocument) {
  const json f = fixture();
  // Controllers may also be given as an object with a name for each. Its values are then read in
  // place of list elements, so this shape needs a case of its own beside the usual list.
  json controllersByName = json::object();
  controllersByName["a"] = f["controllers"][0];
  // Holds no clock at all, so the event without a time has to be dealt with although no clock
  // follows either.
  json bare = {{"controllers", f["controllers"]}};
  // The case with the lists inside another member puts "controllers": [1, 2] into the host. Its
  // numbers are no controllers, so the text loads only if that name is recognised at the top level
  // alone and passed over one level further down. The indented dump spreads the same document over
  // many lines, which checks that blanks between the tokens change nothing.
  const Case cases[] = {
      {"the bundled default system as written", defaultFixture(), true},
      {"the default system as the simulator saves it", json::parse(defaultFixture()).dump(), true},
      {"with an event timed by the clock", f.dump(1), true},
      {"240 drives", withDrives(240).dump(), true},
      {"controllers before the clock",
       inOrder({{"controllers", f["controllers"]}, {"clock", f["clock"]}, {"host", f["host"]}}), true},
      {"controllers as an object", inOrder({{"clock", f["clock"]}, {"controllers", controllersByName}}), true},
      {"controllers without a clock", bare.dump(), true},
      {"empty lists", inOrder({{"controllers", json::array()}, {"qzControllers", json::array()},
                               {"adapters", json::array()}, {"clock", f["clock"]}}), true},
      {"a version and nothing else", "{\"version\": 1}", true},
      {"members of elements out of order", mixedMembers(f, false), true},
      {"the lists inside another member", inOrder({{"clock", f["clock"]}, {"host", {{"controllers", {1, 2}}}}}), true},
  };
  for (const Case &c : cases) expectSame(c);
}

// Both readers must refuse and must give the same reason. That is hard for the reader that works
// while parsing: it meets faults in the order of the text, whereas the reference first looks for
// syntax faults in the whole text and then reads the members in an order of its own.
TEST(StateText, BrokenStatesAreRefusedAsTheWholeDocument) {
  const json f = fixture();
  // Applies an edit to a fresh copy of the fixture, so the faults of one case do not leak into the
  // next.
  auto broken = [&](auto edit) {
    json g = f;
    edit(g);
    return g;
  };
  // "x" is no number, so the conversion itself fails. The second controller is chosen here, so
  // that a good element has been read before the bad one.
  const json badController = broken([](json &g) { g["controllers"][1]["hostNo"] = "x"; });
  // A number of the right kind but outside the range: the family goes from 0 to 2.
  const json badFirstController = broken([](json &g) { g["controllers"][0]["path"]["family"] = 3; });
  const json badAdapter = broken([](json &g) { g["adapters"][1]["generation"] = 5; });
  // The element itself has the wrong kind here, a number where an object belongs, instead of one
  // of its members.
  const json badQz = broken([](json &g) { g["qzControllers"][1] = 7; });
  // Kept as text because later cases cut its end off or append to it. In both the syntax fault
  // lies behind the bad controller, and the reader must report the syntax fault although it has
  // already passed the other one.
  const std::string badControllerText = badController.dump();
  // Beside single faults, the list pairs them up: two bad elements, a bad element with a bad host
  // or clock, and a bad value followed by broken syntax. The last rows are documents of the wrong
  // kind or no documents at all, down to the empty text.
  const Case cases[] = {
      {"a controller's member", badControllerText, false},
      {"two controllers: the first is reported",
       broken([](json &g) {
         // Both controllers are bad in different ways, so the message shows which one was
         // reported: the family for the first, the hostNo for the second.
         g["controllers"][0]["path"]["family"] = 3;
         g["controllers"][1]["hostNo"] = "x";
       }).dump(),
       false},
      {"a controller and an adapter: the controller is reported",
       broken([](json &g) {
         // The dump sorts its members, so "adapters" stands before "controllers" in this text and
         // a reader meets the adapter's fault first. It has to hold that fault back until the
         // controllers are known to be good, because the controller's fault is the one to report.
         g["controllers"][1]["hostNo"] = "x";
         g["adapters"][0]["generation"] = 5;
       }).dump(),
       false},
      {"an adapter", badAdapter.dump(), false},
      {"a second-family controller", badQz.dump(), false},
      {"a second-family controller and an adapter",
       broken([](json &g) {
         // The same trap with the second family: "adapters" sorts before "qzControllers", so the
         // order of the text and the order in which the reference reads the lists can differ.
         g["qzControllers"][0] = 7;
         g["adapters"][0]["generation"] = 5;
       }).dump(),
       false},
      {"the host after a bad controller",
       inOrder({{"clock", f["clock"]}, {"controllers", badController["controllers"]},
                {"host", {{"vmkernelBuild", "zz"}}}}),
       false},
      {"the clock with a bad controller",
       inOrder({{"clock", {{"now", "zz"}}}, {"controllers", badFirstController["controllers"]}}), false},
      {"hooks that are no object", broken([](json &g) { g["hooks"] = 3; }).dump(), false},
      {"second-family controllers that are no list", broken([](json &g) { g["qzControllers"] = 5; }).dump(),
       false},
      {"a controller that is a number", inOrder({{"clock", f["clock"]}, {"controllers", {1}}}), false},
      {"a controller that is a list", inOrder({{"clock", f["clock"]}, {"controllers", {{1, 2}}}}), false},
      {"a bad controller, then the text cut short",
       badControllerText.substr(0, badControllerText.size() - 3), false},
      {"a bad controller, then more after the document", badControllerText + " {}", false},
      {"a bad adapter, then a bad character", badAdapter.dump() + "x", false},
      {"a bad controller, then a bad number", inOrder({{"controllers", badController["controllers"]}}) + "1e99999",
       false},
      {"nothing", "{}", false},
      {"a description and nothing else", "{\"description\": \"empty\"}", false},
      {"a misspelt list alone", "{\"controlers\": []}", false},
      {"a misspelt list after the lists",
       inOrder({{"clock", f["clock"]}, {"controllers", f["controllers"]}, {"controlers", f["controllers"]}}), false},
      {"a misspelt list before a bad controller",
       inOrder({{"controlers", json::array()}, {"controllers", badController["controllers"]}}), false},
      {"a list as the document", "[1, 2]", false},
      {"a number as the document", "42", false},
      {"no JSON", "not json", false},
      {"nothing at all", "", false},
  };
  for (const Case &c : cases) expectSame(c);
}

// An object naming a member twice would keep only its last value; the state
// is refused in one line naming the member and its object, at any depth.
// A text that is not JSON, or nests too deep, is still reported as such;
// a duplicate goes before the faults of the values.
TEST(StateText, MembersNamedTwiceAreRefused) {
  // These texts go to loadStateText() and are held to a written message, not to the reference
  // reading, which cannot see a repeat once the document is parsed.
  const json f = fixture();
  // The fixture's top-level members as a list, which unlike a json object can take the same name a
  // second time.
  std::vector<std::pair<std::string, json>> members;
  for (const auto &[k, v] : f.items()) members.emplace_back(k, v);
  // Adds members behind those of the fixture. A name the fixture already has becomes a repeat, and
  // its second occurrence stands near the end of the text, after the lists have been read. The
  // extra members are taken by value so that they can be moved into the copy.
  auto with = [&](std::vector<std::pair<std::string, json>> extra) {
    auto all = members;
    for (auto &m : extra) all.push_back(std::move(m));
    return inOrder(all);
  };
  // `list` of the fixture with its element `at` written by `element`.
  auto element = [&](const json &list, size_t at, const std::string &text) {
    std::string out = "[";
    // The other elements are written from the list unchanged, which keeps the index of the special
    // one right; the expected messages name elements by that index, as in "adapters[1].drives[1]".
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + (i == at ? text : list[i].dump());
    return out + "]";
  };
  // The fixture with the top-level member `name` written as `text`.
  auto replaced = [&](const std::string &name, const std::string &text) {
    // The remaining members come out in descending order of their names. The name must be one the
    // fixture has, as backwards() does not add raw text for a name it does not find.
    return backwards(f, {{name, text}});
  };
  // Lists that differ from the fixture's: one hostNo changed, one second-family controller and one
  // adapter removed. Repeating them shows that a repeated list is refused when its contents
  // differ, not merely when it is the same list again.
  json other = f;
  other["controllers"][0]["hostNo"] = 9;
  other["qzControllers"].erase(1);
  other["adapters"].erase(0);
  // A second clock with another time, so it matters to the state which of the two a reader would
  // go by; the text is refused instead.
  json laterClock = f["clock"];
  laterClock["now"] = 800000000;
  json controllersByName = json::object();
  controllersByName["a"] = f["controllers"][0];
  // Pairs a bad value with a later repeat. The repeat has to be reported even though the bad
  // hostNo comes earlier in the text.
  json badController = f;
  badController["controllers"][1]["hostNo"] = "x";
  const json &c0 = f["controllers"][0];
  // Four texts nested in one another, built from the inside out: the drive with its slot twice,
  // the list of drives, the first controller and the list of controllers. The message must then
  // give the whole path, controllers[0].drives[1].
  const std::string slotTwice =
      replaced("controllers", element(f["controllers"], 0,
                                      backwards(c0, {{"drives", element(c0["drives"], 1,
                                                                        backwards(c0["drives"][1], {}, "slot", 7))}})));
  std::string appended = defaultFixture();
  // The last closing brace is the one that ends the document, so the new member becomes its last.
  // Even an empty list counts as a repeat; nothing in it could clash with the first list.
  appended.insert(appended.rfind('}'), ", \"controllers\": []");
  const json &a1 = f["adapters"][1];
  // As many nested lists as the limit allows on their own. Placed in a member they are one too
  // many, because the object around them counts as a level.
  const std::string limit = std::string(kMaxStateNesting, '[') + std::string(kMaxStateNesting, ']');
  // A text with a repeat, kept whole. Two cases drop its closing brace, one to leave it cut short
  // and one to go on with a member that is nested too deep; both faults go before the repeat.
  const std::string clockTwice = with({{"clock", f["clock"]}});
  // Unlike Case it carries the exact message, since the name of the member and the path to its
  // object are what is being tested.
  struct Twice {
    const char *what;
    std::string text, error;
  };
  // Where several names repeat, the first repeat completed in the text is reported: with the
  // second family, the adapters and the controllers repeated in that order, it is qzControllers. A
  // path joins members with dots and gives list elements by index, so the object in {"x": [[1,
  // {...}]]} under the host is host.x[0][1]. At the top level the message says "the state" in
  // place of a path.
  const Twice cases[] = {
      {"an empty list of controllers after the default system", appended,
       "the state names member \"controllers\" twice"},
      {"a drive's slot", slotTwice, "controllers[0].drives[1] names member \"slot\" twice"},
      {"a second clock after the controllers", with({{"clock", laterClock}}), "the state names member \"clock\" twice"},
      {"a clock before and after the controllers",
       inOrder({{"clock", laterClock}, {"controllers", f["controllers"]}, {"clock", f["clock"]}}),
       "the state names member \"clock\" twice"},
      {"the lists named twice",
       with({{"qzControllers", other["qzControllers"]}, {"adapters", other["adapters"]},
             {"controllers", other["controllers"]}}),
       "the state names member \"qzControllers\" twice"},
      {"controllers as a list, then as an object", with({{"controllers", controllersByName}}),
       "the state names member \"controllers\" twice"},
      {"controllers as an object, then as a list",
       inOrder({{"clock", f["clock"]}, {"controllers", controllersByName}, {"controllers", f["controllers"]}}),
       "the state names member \"controllers\" twice"},
      {"members of elements: the first in the text", mixedMembers(f, true),
       "controllers[0] names member \"hostNo\" twice"},
      {"an adapter's drive",
       replaced("adapters", element(f["adapters"], 1,
                                    backwards(a1, {{"drives", element(a1["drives"], 1,
                                                                      backwards(a1["drives"][1], {}, "sasAddress",
                                                                                a1["drives"][0]["sasAddress"]))}}))),
       "adapters[1].drives[1] names member \"sasAddress\" twice"},
      {"a second-family controller",
       replaced("qzControllers", element(f["qzControllers"], 1, backwards(f["qzControllers"][1], {}, "id", 5))),
       "qzControllers[1] names member \"id\" twice"},
      {"the host", replaced("host", backwards(f["host"], {}, "osName", "again")),
       "host names member \"osName\" twice"},
      {"a hook", replaced("hooks", "{\"fail\": {\"a\": 1, \"a\": 2}}"), "hooks.fail names member \"a\" twice"},
      {"a member of a list inside a list", replaced("host", "{\"x\": [[1, {\"k\": 1, \"k\": 1}]]}"),
       "host.x[0][1] names member \"k\" twice"},
      {"twice, after a bad controller", inOrder({{"clock", f["clock"]}, {"controllers", badController["controllers"]},
                                                 {"clock", {{"now", "zz"}}}}),
       "the state names member \"clock\" twice"},
      {"the first of two", with({{"host", f["host"]}, {"clock", f["clock"]}}), "the state names member \"host\" twice"},
      {"twice, then the text cut short", clockTwice.substr(0, clockTwice.size() - 1), "not valid JSON: "},
      {"twice, then nested too deep", clockTwice.substr(0, clockTwice.size() - 1) + ",\"zz\":" + limit + "}",
       "nested deeper than " + std::to_string(kMaxStateNesting) + " levels"},
  };
  for (const Twice &c : cases) {
    // Declared inside the loop, so a message left by one case cannot pass for the message of the
    // next.
    SimSystemState s;
    std::string error;
    EXPECT_FALSE(loadStateText(c.text, &s, &error)) << c.what;
    // For the text cut short only the start of the message is compared, because the rest is the
    // parser's and depends on the length of the fixture. The other messages are compared whole.
    if (c.error == "not valid JSON: ")
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    else
      EXPECT_EQ(error, c.error) << c.what;
  }
}

// What the loader tells users: a text that is not JSON is reported as such
// even when a member read before the fault is wrong too.
TEST(StateText, LoaderReportsTheParseFaultFirst) {
  // Two faults in one text, the value early and the syntax at the end. The same text is then read
  // without the syntax fault, to show that the value's fault was there and had been held back.
  json g = fixture();
  g["controllers"][0]["hostNo"] = "x";
  // Dumped without indentation, so the text is a single line and the column in the message follows
  // from its length alone.
  const std::string text = g.dump();
  SimSystemState s;
  std::string error;
  // Without its last character the text lacks the closing brace of the document. Were it 10
  // characters long, 9 would remain and the parser would meet the end when it asks for the tenth,
  // so the column it reports equals the full length.
  ASSERT_FALSE(loadStateText(text.substr(0, text.size() - 1), &s, &error));
  EXPECT_EQ(error, "not valid JSON: parse error at line 1, column " + std::to_string(text.size()) +
                       ": syntax error while parsing object - unexpected end of input; expected '}'");
  // Emptied so that the comparison below cannot succeed or fail on the message of the first
  // reading.
  error.clear();
  ASSERT_FALSE(loadStateText(text, &s, &error));
  // This comes from numText(): "x" has no minus sign, so the range check passes it on to the
  // conversion, which fails before a range is looked at. A number out of range would read
  // "controller hostNo must be 0 to 65535" instead.
  EXPECT_EQ(error, "bad number for hostNo");
}

// An element of each list holding a member nested far deeper than a
// recursive teardown of the finished element could go on the stack reads,
// and is freed, as in the whole document (the loader's limit is off here).
TEST(StateText, DeeplyNestedElementsAreFreedAsTheWholeDocument) {
  const json f = json::parse(defaultFixture());
  // The lists alone give 40000 levels, far more than a function calling itself once a level should
  // be asked to walk when the element is destroyed.
  const size_t depth = 40000;
  // Opening brackets followed by as many closing ones: one list inside another, the innermost
  // empty, 80000 characters in total.
  const std::string nest = std::string(depth, '[') + std::string(depth, ']');
  auto deepFirst = [&](const char *list) {
    // The deep member is put in front by dropping the element's own opening brace and writing a
    // new one. {"a":1} becomes {"zzDeep":[...],"a":1}. This needs an element with at least one
    // member, as a comma is written before the rest.
    std::string text = "[{\"zzDeep\":" + nest + "," + f[list][0].dump().substr(1);
    // The elements after the first follow unchanged, so the reader has to go on properly once it
    // has dropped the deep one.
    for (size_t i = 1; i < f[list].size(); ++i) text += ',' + f[list][i].dump();
    return text + "]";
  };
  // Assembled as text in a fixed order, so the deep elements turn up in each of the three lists
  // the reader takes one element at a time.
  const std::string text = "{\"clock\":" + f["clock"].dump() + ",\"controllers\":" + deepFirst("controllers") +
                           ",\"qzControllers\":" + deepFirst("qzControllers") + ",\"adapters\":" +
                           deepFirst("adapters") + ",\"host\":" + f["host"].dump() + "}";
  // Goes through expectSame() rather than loadStateText(), which would refuse the nesting before
  // an element is finished. The member is unknown to the elements, yet the state loads and comes
  // out the same in both readings.
  expectSame({"deep members in the lists' first elements", text, true});
}

// Nesting beyond the limit is refused as such wherever it is and whatever
// else is wrong with the text (the parser stops at the limit; a text it
// does not take is counted whole); one level less loads.
TEST(StateText, TooDeepIsReportedBeforeAnyOtherFault) {
  // The limit is taken from the loader's constant, so the cases below stay one level under or over
  // it if it changes.
  const size_t limit = kMaxStateNesting;
  auto open = [](size_t n) { return std::string(n, '['); };
  auto close = [](size_t n) { return std::string(n, ']'); };
  const std::string deep = "nested deeper than " + std::to_string(limit) + " levels";
  const std::string notJson = "not valid JSON: ";
  // Each text is given with the refusal expected, and an empty one means that it loads.
  struct Nest {
    const char *what;
    std::string text, error;  // error: the whole refusal, or its start for texts not JSON
  };
  // Levels count objects and lists alike. "At the limit" has the document, the host and limit - 2
  // lists, which makes the limit exactly; inside a controller the document, the list and the
  // element come to three, so limit - 2 more is one over. Brackets within a string are no nesting,
  // so limit + 1 of them leave only the syntax fault to report. Depth has to be counted past a
  // syntax fault too, as the case with the doubled comma before the lists shows.
  const Nest cases[] = {
      {"at the limit", "{\"host\": {\"x\": " + open(limit - 2) + close(limit - 2) + "}}", ""},
      {"one level over", "{\"x\": " + open(limit) + close(limit) + "}", deep},
      {"over, inside a controller",
       "{\"clock\": {}, \"controllers\": [{\"x\": " + open(limit - 2) + close(limit - 2) + "}]}", deep},
      {"a syntax fault before the depth", "{\"x\": 1,, \"y\": " + open(limit) + close(limit) + "}", deep},
      {"a syntax fault after the depth", "{\"y\": " + open(limit) + close(limit) + ",, }", deep},
      {"over and never closed", "{\"x\": " + open(limit), deep},
      {"a bad controller before the depth",
       "{\"clock\": {}, \"controllers\": [{\"hostNo\": \"x\"}], \"y\": " + open(limit) + close(limit) + "}",
       deep},
      {"brackets in a text and a syntax fault", "{\"x\": \"" + open(limit + 1) + "\",, }", notJson},
      {"at the limit and a syntax fault", "{\"x\": " + open(limit - 1) + close(limit - 1) + ",, }", notJson},
  };
  for (const Nest &c : cases) {
    SimSystemState s;
    std::string error;
    // One check covers both directions: loading is expected exactly when no refusal is given.
    // After a successful load the comparison below also makes sure that the message has stayed
    // empty.
    EXPECT_EQ(loadStateText(c.text, &s, &error), c.error.empty()) << c.what << ": " << error;
    if (c.error == notJson)
      EXPECT_EQ(error.rfind(notJson, 0), 0u) << c.what << ": " << error;
    else
      EXPECT_EQ(error, c.error) << c.what;
  }
}

// Every text a tool can write into the simulated firmware (or that the
// firmware makes of what a tool sent: an event text naming an image's
// component) is saved and read back as the bytes it holds, UTF-8 or not;
// the state written is one JSON document.
TEST(StateText, TextsAToolWritesKeepTheirBytes) {
  using Text = std::string &(*)(SimSystemState &);
  // One place in the state that holds a text, with a way to write it and a way to read it back.
  // Functions are used because some of the texts are strings and others are character arrays of
  // fixed size.
  struct Field {
    const char *what;
    std::function<void(SimSystemState &, const std::string &)> set;
    std::function<std::string(SimSystemState &)> get;
  };
  // Makes both functions from one that returns a reference to the string. Lambdas that capture
  // nothing convert to the plain function pointer, and the pointer is captured by value, so the
  // Field can be used after this call is over.
  auto text = [](Text at) -> Field {
    return {"", [at](SimSystemState &s, const std::string &v) { at(s) = v; }, [at](SimSystemState &s) { return at(s); }};
  };
  // text() leaves the name empty; it is filled in here on a copy, which is then returned.
  auto named = [](const char *what, Field f) {
    f.what = what;
    return f;
  };
  // The two entries written out in full are the character arrays; the others are strings and go
  // through text(). The elements addressed by index 0 have to exist in the bundled system: a list
  // that became empty there would have to be given an element before its field can be tested.
  const Field fields[] = {
      {"virtual drive name",
       [](SimSystemState &s, const std::string &v) {
         char *name = s.controllers[0].lds[0].props.name;
         // Clearing the whole array first removes the old name. Otherwise a value shorter than it
         // would be followed by what is left of the old characters, and the read below would
         // return both.
         std::memset(name, 0, sizeof s.controllers[0].lds[0].props.name);
         // Copies the bytes without a terminator and relies on the zeros just written to end the
         // name. The value has to be shorter than the array; those used here have two and three
         // bytes.
         std::memcpy(name, v.data(), v.size());
       },
       [](SimSystemState &s) {
         const char *name = s.controllers[0].lds[0].props.name;
         // Bounded by the size of the array, because a name that fills it completely has no
         // terminator to stop at.
         return std::string(name, strnlen(name, sizeof s.controllers[0].lds[0].props.name));
       }},
      {"event description",
       [](SimSystemState &s, const std::string &v) {
         char *d = s.controllers[0].eventLog.events[0].description;
         // As with the name, the zeros both remove the old description and end the new one; the
         // reader below stops at the first of them.
         std::memset(d, 0, sizeof s.controllers[0].eventLog.events[0].description);
         std::memcpy(d, v.data(), v.size());
       },
       [](SimSystemState &s) { return std::string(s.controllers[0].eventLog.events[0].description); }},
      named("foreign configuration name", text([](SimSystemState &s) -> std::string & { return s.controllers[0].foreign[0].name; })),
      named("security key id", text([](SimSystemState &s) -> std::string & { return s.controllers[0].security.keyId; })),
      named("pending key id", text([](SimSystemState &s) -> std::string & { return s.controllers[0].security.pendingKeyId; })),
      named("term log", text([](SimSystemState &s) -> std::string & { return s.controllers[0].termLogText; })),
      named("drive vendor", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].vendor; })),
      named("drive product", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].product; })),
      named("drive revision", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].revision; })),
      named("drive serial", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].serial; })),
      named("drive configuration id", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].ext.configId; })),
      named("drive FRU", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].ext.fru; })),
      named("drive ATA model", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].ext.ataModel; })),
      named("drive diagnostic family", text([](SimSystemState &s) -> std::string & { return s.controllers[0].drives[0].ext.diagFamily; })),
      named("enclosure vendor", text([](SimSystemState &s) -> std::string & { return s.controllers[0].enclosures[0].vendor; })),
      named("enclosure product", text([](SimSystemState &s) -> std::string & { return s.controllers[0].enclosures[0].product; })),
      named("enclosure revision", text([](SimSystemState &s) -> std::string & { return s.controllers[0].enclosures[0].revision; })),
      named("adapter drive serial", text([](SimSystemState &s) -> std::string & { return s.adapters[0].drives[0].serial; })),
      named("volume name", text([](SimSystemState &s) -> std::string & { return s.adapters[0].mpi.volumes[0].name; })),
      named("second-family event parameter", text([](SimSystemState &s) -> std::string & { return s.qzControllers[0].events.events[0].param; })),
      named("second-family event description",
            text([](SimSystemState &s) -> std::string & { return s.qzControllers[0].events.events[0].description; })),
  };
  // Loaded once and copied for each combination of field and value, which saves reading the
  // bundled system again each time.
  SimSystemState loaded;
  std::string error;
  // Nothing below makes sense without this state, so the test stops here if it does not load.
  ASSERT_TRUE(loadStateText(defaultFixture(), &loaded, &error)) << error;
  // The bytes FF FE occur in no UTF-8 text and have to take the {"hex": "fffe"} form. The second
  // value is a letter followed by a two-byte character, valid UTF-8 that has to stay a plain JSON
  // text.
  const std::string values[] = {"\xff\xfe", "n\xc3\xa9"};
  for (const Field &f : fields) {
    for (const std::string &v : values) {
      // The value is shown in hexadecimal, fffe or 6ec3a9, because the raw bytes could garble the
      // test's output.
      SCOPED_TRACE(std::string(f.what) + " = " + statejson::toHex(reinterpret_cast<const uint8_t *>(v.data()), v.size()));
      // A fresh copy, so a failure points at this field alone and not at a value set in an earlier
      // round.
      SimSystemState s = loaded;
      f.set(s, v);
      json doc;
      stateToJson(s, &doc);
      std::string written;
      // The dump throws on a string that is not UTF-8. A field copied into the document as raw
      // bytes, without textValue() or the like, is caught here.
      ASSERT_NO_THROW(written = doc.dump());
      SimSystemState back;
      // Read through the loader that users meet, so the hex form also has to pass the checks made
      // on a state from outside.
      ASSERT_TRUE(loadStateText(written, &back, &error)) << error;
      EXPECT_EQ(f.get(back), v);
      // Writing the loaded state again and comparing the complete text finds damage to other
      // fields, which the check of the one field above would not see.
      EXPECT_EQ(stateText(back), written) << "read back otherwise than written";
    }
  }
}

// Numbers of drives, enclosures and adapters that their fields cannot hold
// are refused when the state is loaded, with the field; the largest value a
// field holds (and 0) loads. Both readings of a text refuse them alike.
TEST(StateText, OutOfRangeDeviceValuesAreRefusedWithTheirField) {
  // One value put into the bundled system at one place, with the refusal it must cause. It hides
  // the Case of the earlier tests within this test.
  struct Case {
    // A JSON pointer: "/adapters/0/drives/0/slot" is the slot of the first drive of the first
    // adapter. A member that its object does not have is created by the assignment, which is how
    // the unknown and the optional members get in.
    const char *path;
    // May be a whole object or list as well as a number or text. It is written out and parsed
    // again before it is read, so the kind it has in this table does not matter: 5 is a signed
    // integer here and an unsigned one after parsing.
    json value;
    std::string error;  // empty: the state loads
  };
  // Shared by the enclosures of the controllers, the adapters and the second family, which give
  // the same message for the same member.
  const std::string slots = "enclosure slots must be 0 to 255";
  // At 512 bytes a block, 18014398509481983 blocks are 9223372036854775296 bytes, still below 2 to
  // the 63rd. One block more gives exactly 2 to the 63rd, which a signed 64-bit number cannot
  // hold.
  const std::string blocks = "drive sizeBlocks must be 0 to 18014398509481983";  // bytes in 63 bits at 512
  // A choice may be given by name or number, so the message lists both. The numbers have gaps:
  // 0x90 is 144 and loads, 0x91 is refused, and so is 0x10090, which would look like 0x90 if it
  // were cut to 16 bits.
  const std::string pdStates =
      "drive state must be UGood (0), UBad (1), HotSpare (2), Offline (16), Failed (17), Rebuild (20), Online (24), "
      "Copyback (32), JBOD (64), UShielded (128), HotSpareShielded (130) or ConfiguredShielded (144)";
  // The choices start at 1, so 0 is refused too. 0x102 is tried because its low byte is 2, a valid
  // interface.
  const std::string interfaces = "drive interface must be SCSI (1), SAS (2), SATA (3), FC (4) or PCIe (5)";
  // 256 would become 0, a valid medium, if it were cut to a byte before the check.
  const std::string media = "drive media must be HDD (0), SSD (1) or FLASH (2)";
  // The numbers 3 and 4 are missing from the choices, so a check against the largest one, 5, would
  // not be enough. RAID5 is refused as a name that is not on the list.
  const std::string volumeTypes = "volume type must be RAID0 (0), RAID1E (1), RAID1 (2) or RAID10 (5)";
  // Here the numbers have no gap, and 6 is the first one refused. The text "0x4" loads, since a
  // number written as text is taken for a choice too.
  const std::string volumeStates =
      "volume state must be Missing (0), Failed (1), Initializing (2), Online (3), Degraded (4) or Optimal (5)";
  // 256 + 2 has the low byte of cc and must still be refused.
  const std::string volumeOps = "volume op kind must be bgi (0), oce (1), cc (2), resync (3) or mdc (4)";
  // As with the other choices, the largest number loads, the next one does not, and 0x107 is
  // refused although its low byte is the valid 7.
  const std::string diskStates =
      "physical disk state must be NotConfigured (0), NotCompatible (1), Offline (2), Online (3), HotSpare (4), "
      "Degraded (5), Rebuilding (6) or Optimal (7)";
  // Levels have numbers but no names in this message. 2 lies between valid levels, and 256 + 5
  // would pass for level 5 after a cut to a byte.
  const std::string raidLevels = "virtual drive raidLevel must be 0, 1, 5, 6 or 17";
  // A function of the member's name, because linkSpeed and deviceSpeed accept the same choices.
  // These form two groups, 0 to 4 and 128 to 131, so 5, 99 and 132 test the gap and both of its
  // neighbours' ends.
  auto speeds = [](const char *key) {
    return std::string("drive ") + key +
           " must be none (0), 1.5Gb/s (1), 3.0Gb/s (2), 6.0Gb/s (3), 12.0Gb/s (4), 2.5GT/s (128), 5.0GT/s (129), "
           "8.0GT/s (130) or 16.0GT/s (131)";
  };
  // 255 is a valid choice while 7 is not, so neither a byte's range nor a largest value can stand
  // in for the list.
  const std::string powerStates = "drive powerState must be SpunUp (0), SpunDown (1) or Transition (255)";
  // 4294967296 + 7 leaves 7 when cut to 32 bits, so the number has to be compared in its full
  // width.
  const std::string adapterTypes = "adapter adapterType must be IR (6) or IT (7)";
  // Endings for members that use the whole width of their field. For 64 bits a negative number is
  // what can still be out of range: -1 would wrap to exactly 18446744073709551615 and pass a check
  // against that maximum, so its sign must be looked at first.
  const std::string u64 = " must be 0 to 18446744073709551615", u32 = " must be 0 to 4294967295";
  // A major number has 12 bits, which makes 4095 the largest. The cases go from one more than that
  // to the largest signed 64-bit number.
  const std::string major = "second-family controller node major must be 0 to 4095";
  // A controller's image components, up to the eight its information holds.
  auto components = [](size_t n) {
    // Makes n components with distinct names, PART0 onwards: a list of 8 loads and one of 9 is
    // refused for its length, not for a fault in one of its elements.
    json list = json::array();
    for (size_t i = 0; i < n; ++i) list.push_back({{"name", "PART" + std::to_string(i)}, {"version", "1.0"}});
    return list;
  };
  // Many rows come in pairs, the largest value a field holds and one beyond it. Values such as
  // 65536 + 9 are chosen because a cut to the field's width would turn them into a valid 9 and
  // hide the fault. Some limits depend on another member: with a totalSize of 100, a received of
  // 101 is refused. Negative numbers appear as numbers and as texts, also with a blank before the
  // sign. A new field needs its limit, the value after it and the exact message.
  const Case cases[] = {
      {"/adapters/0/enclosures/0/slots", 255, ""},
      {"/adapters/0/enclosures/0/slots", -5, slots},
      {"/adapters/0/enclosures/0/slots", 256, slots},
      {"/adapters/0/enclosures/0/slots", 100000, slots},
      {"/adapters/0/enclosures/0/slots", "-5", slots},
      {"/controllers/0/enclosures/0/slots", 256, slots},
      {"/adapters/0/drives/0/sizeBlocks", 0, ""},
      {"/adapters/0/drives/0/sizeBlocks", 18014398509481983ull, ""},
      {"/adapters/0/drives/0/sizeBlocks", 18014398509481984ull, blocks},
      {"/adapters/0/drives/0/sizeBlocks", -1, blocks},
      {"/adapters/0/drives/0/sizeBlocks", " -1", blocks},
      {"/controllers/0/drives/0/sizeBlocks", -1, blocks},
      {"/adapters/0/drives/0/blockSize", 66048, "drive blockSize must be 0 to 65535"},
      {"/adapters/0/drives/0/slot", 256, "drive slot must be 0 to 255"},
      {"/adapters/0/drives/0/deviceId", 65557, "drive deviceId must be 0 to 65535"},
      {"/adapters/0/drives/0/phyErrors/1", -1, "drive phyErrors must be 0 to 4294967295"},
      {"/adapters/0/enclosures/0/deviceId", -1, "enclosure deviceId must be 0 to 65535"},
      {"/adapters/0/enclosures/0/slotControl/0", 256, "enclosure slotControl must be 0 to 255"},
      {"/adapters/0/phys", 257, "adapter phys must be 0 to 255"},
      {"/adapters/0/pci/deviceId", 65536 + 0x97, "adapter pci deviceId must be 0 to 65535"},
      {"/adapters/0/hostNo", -2, "adapter hostNo must be 0 to 65535"},
      {"/adapters/0/facts/maxDevHandle", 65536, "adapter facts maxDevHandle must be 0 to 65535"},
      {"/adapters/0/raid/maxVolumes", 256, "adapter raid maxVolumes must be 0 to 255"},
      // A drive's choices, by name or number: any other number is refused.
      {"/controllers/0/drives/1/state", 0x90, ""},
      {"/controllers/0/drives/1/state", "0x18", ""},
      {"/controllers/0/drives/1/state", 0x91, pdStates},
      {"/controllers/0/drives/1/state", 0x10090, pdStates},
      {"/controllers/0/drives/1/state", -1, pdStates},
      {"/controllers/0/drives/1/state", "-0", pdStates},
      {"/controllers/0/drives/1/state", "Shielded", pdStates},
      {"/adapters/0/drives/0/state", 3, pdStates},
      {"/controllers/0/drives/1/interface", 5, ""},
      {"/controllers/0/drives/1/interface", 0, interfaces},
      {"/controllers/0/drives/1/interface", 6, interfaces},
      {"/controllers/0/drives/1/interface", 0x102, interfaces},
      {"/controllers/0/drives/1/media", 2, ""},
      {"/controllers/0/drives/1/media", 3, media},
      {"/controllers/0/drives/1/media", 256, media},
      // Speeds and power states are listed choices too, not bytes.
      {"/controllers/0/drives/1/linkSpeed", 4, ""},
      {"/controllers/0/drives/1/linkSpeed", "16.0GT/s", ""},
      {"/controllers/0/drives/1/linkSpeed", 131, ""},
      {"/controllers/0/drives/1/linkSpeed", 99, speeds("linkSpeed")},
      {"/controllers/0/drives/1/linkSpeed", 5, speeds("linkSpeed")},
      {"/controllers/0/drives/1/linkSpeed", 256 + 4, speeds("linkSpeed")},
      {"/controllers/0/drives/1/linkSpeed", -1, speeds("linkSpeed")},
      {"/adapters/2/drives/0/linkSpeed", 99, speeds("linkSpeed")},
      {"/controllers/0/drives/1/deviceSpeed", 0, ""},
      {"/controllers/0/drives/1/deviceSpeed", 99, speeds("deviceSpeed")},
      {"/controllers/0/drives/1/deviceSpeed", 132, speeds("deviceSpeed")},
      {"/controllers/0/drives/1/powerState", 255, ""},
      {"/controllers/0/drives/1/powerState", "SpunDown", ""},
      {"/controllers/0/drives/1/powerState", 7, powerStates},
      {"/controllers/0/drives/1/powerState", 256, powerStates},
      {"/adapters/2/adapterType", "IR", ""},
      {"/adapters/2/adapterType", 7, ""},
      {"/adapters/2/adapterType", 99, adapterTypes},
      {"/adapters/2/adapterType", 4294967296ull + 7, adapterTypes},
      // A drive's counters of its PHYs: four of them.
      {"/controllers/0/drives/1/phyErrors", json::array({1, 2, 3, 4294967295ull}), ""},
      {"/controllers/0/drives/1/phyErrors", json::array({1, 2, 3, 4, 5}), "phyErrors: at most 4 counters"},
      // Running operations of drives and virtual drives.
      {"/controllers/0/drives/1/ops/copyback", {{"mode", 255}, {"started", 4294967295ull}, {"peer", 65535}}, ""},
      {"/controllers/0/drives/1/ops/copyback/peer", 65536 + 9, "drive copyback peer must be 0 to 65535"},
      {"/controllers/0/drives/1/ops/rebuild/mode", 256, "drive rebuild mode must be 0 to 255"},
      {"/controllers/0/drives/1/ops/rebuild/started", 4294967296ull, "drive rebuild started must be 0 to 4294967295"},
      {"/controllers/0/drives/1/ops/erase/lastTick", -1, "drive erase lastTick must be 0 to 4294967295"},
      {"/controllers/0/lds/0/ops/cc/started", 4294967296ull + 5, "virtual drive cc started must be 0 to 4294967295"},
      // Lists of 16-bit numbers: array members, spares' arrays, volume members.
      {"/controllers/0/arrays/0/drives/1", 65536 + 9, "array drives must be 0 to 65535"},
      {"/controllers/0/arrays/0/drives/1", -1, "array drives must be 0 to 65535"},
      {"/controllers/0/spares/0/arrays", json::array({65536}), "spare arrays must be 0 to 65535"},
      {"/adapters/0/volumes/0/members/1", 65536 + 1, "volume members must be 0 to 65535"},
      // The MPI2 adapter's driver signatures, slot status and download session.
      {"/adapters/0/signatureBases", json::array({4294967295ull}), ""},
      {"/adapters/0/signatureBases", json::array({4294967296ull}), "adapter signatureBases must be 0 to 4294967295"},
      {"/adapters/0/slotStatus", {{"1:2", 4294967295ull}}, ""},
      {"/adapters/0/slotStatus", {{"1:2", 4294967296ull}}, "adapter slotStatus must be 0 to 4294967295"},
      {"/adapters/0/download",
       {{"active", true}, {"imageType", 255}, {"totalSize", 4294967295ull}, {"received", 4294967295ull},
        {"owner", 2147483647}},
       ""},
      {"/adapters/0/download", {{"active", true}, {"imageType", 257}}, "adapter download imageType must be 0 to 255"},
      {"/adapters/0/download", {{"totalSize", 4294967296ull}}, "adapter download totalSize must be 0 to 4294967295"},
      {"/adapters/0/download", {{"totalSize", 100}, {"received", 101}}, "adapter download received must be 0 to 100"},
      {"/adapters/0/download", {{"owner", 2147483648ull}}, "adapter download owner must be 0 to 2147483647"},
      {"/adapters/0/download", {{"owner", -1}}, "adapter download owner must be 0 to 2147483647"},
      // A drive's other members.
      {"/controllers/0/drives/1/deviceType", "disk", "drive deviceType must be tape or zoned (a disk has none)"},
      {"/controllers/0/drives/1/properties", 256, "drive properties must be 0 to 255"},
      {"/controllers/0/drives/1/customerIds/sub", 4294967296ull, "drive customerIds sub must be 0 to 4294967295"},
      {"/controllers/0/drives/1/sct", {{"action", 65535}, {"unlockLevel", 255}, {"replyOffset", 4294967295ull}}, ""},
      {"/controllers/0/drives/1/sct/action", 65536, "drive sct action must be 0 to 65535"},
      {"/controllers/0/drives/1/sct/unlockLevel", 256, "drive sct unlockLevel must be 0 to 255"},
      {"/controllers/0/drives/1/sct/challenges", -1, "drive sct challenges must be 0 to 4294967295"},
      {"/controllers/0/drives/1/defects/grown", 65536, "drive defects grown must be 0 to 65535"},
      {"/controllers/0/drives/1/panicTransactions", 4294967296ull, "drive panicTransactions must be 0 to 4294967295"},
      {"/controllers/0/drives/1/panicLogs", json::array({{{"slot", 3}, {"dataSize", 4294967295ull}}}), ""},
      {"/controllers/0/drives/1/panicLogs", json::array({{{"slot", 4}}}), "drive panicLogs slot must be 0 to 3"},
      {"/controllers/0/drives/1/panicLogs", json::array({{{"slot", 4294967296ull}}}), "drive panicLogs slot must be 0 to 3"},
      {"/controllers/0/drives/1/panicLogs", json::array({{{"transaction", 1}}}), "drive panicLogs slot must be 0 to 3"},
      {"/controllers/0/drives/1/panicLogs",
       json::array({{{"slot", 0}, {"dataSize", 4294967296ull}}}),
       "drive panicLogs dataSize must be 0 to 4294967295"},
      {"/controllers/0/drives/1/download", {{"mode", 255}, {"size", 4294967295ull}}, ""},
      {"/controllers/0/drives/1/download/size", 4294967296ull, "download size must be 0 to 4294967295"},
      {"/controllers/0/enclosures/0/download/mode", 256, "download mode must be 0 to 255"},
      // Block numbers of a disk's contents.
      {"/controllers/0/drives/1/disk/blocks", {{"18446744073709551615", "00"}}, ""},
      {"/controllers/0/drives/1/disk/blocks", {{"-1", "00"}}, "disk blocks: a block number cannot be negative"},
      {"/adapters/0/volumes/0/disk/blocks", {{" -2", "00"}}, "disk blocks: a block number cannot be negative"},
      // MPI2 volumes and physical disks: their numbers and their choices.
      {"/adapters/0/volumes/0/handle", 65536 + 0x1FF, "volume handle must be 0 to 65535"},
      {"/adapters/0/volumes/0/handle", -1, "volume handle must be 0 to 65535"},
      {"/adapters/0/volumes/0/stripeSize", 4294967295ull, ""},
      {"/adapters/0/volumes/0/stripeSize", 4294967296ull, "volume stripeSize must be 0 to 4294967295"},
      {"/adapters/0/volumes/0/blockSize", 65536, "volume blockSize must be 0 to 65535"},
      {"/adapters/0/volumes/0/hotSparePool", 256, "volume hotSparePool must be 0 to 255"},
      {"/adapters/0/volumes/0/type", 5, ""},
      {"/adapters/0/volumes/0/type", 3, volumeTypes},
      {"/adapters/0/volumes/0/type", 0x102, volumeTypes},
      {"/adapters/0/volumes/0/type", "RAID5", volumeTypes},
      {"/adapters/0/volumes/0/state", "0x4", ""},
      {"/adapters/0/volumes/0/state", 6, volumeStates},
      {"/adapters/0/volumes/0/state", -1, volumeStates},
      {"/adapters/0/volumes/0/op",
       {{"kind", 4}, {"total", 10}, {"done", 10}, {"started", 4294967295ull}, {"rebuildingDisk", 255}},
       ""},
      {"/adapters/0/volumes/0/op/kind", 5, volumeOps},
      {"/adapters/0/volumes/0/op/kind", 256 + 2, volumeOps},
      {"/adapters/0/volumes/0/op", {{"kind", "cc"}, {"total", 10}, {"done", 11}}, "volume op done must be 0 to 10"},
      {"/adapters/0/volumes/0/op", {{"kind", "cc"}, {"started", 4294967296ull}},
       "volume op started must be 0 to 4294967295"},
      {"/adapters/0/volumes/0/op", {{"kind", "cc"}, {"lastTick", -1}}, "volume op lastTick must be 0 to 4294967295"},
      {"/adapters/0/volumes/0/op", {{"kind", "resync"}, {"rebuildingDisk", 256}},
       "volume op rebuildingDisk must be 0 to 255"},
      {"/adapters/0/physDisks/0/state", 7, ""},
      {"/adapters/0/physDisks/0/state", 8, diskStates},
      {"/adapters/0/physDisks/0/state", 0x107, diskStates},
      {"/adapters/0/physDisks/0/num", 256, "physical disk num must be 0 to 255"},
      {"/adapters/0/physDisks/0/drive", 65536 + 21, "physical disk drive must be 0 to 65535"},
      {"/adapters/0/physDisks/0/flags", 4294967295ull, ""},
      {"/adapters/0/physDisks/0/flags", 4294967296ull, "physical disk flags must be 0 to 4294967295"},
      {"/adapters/0/physDisks/0/volume", 65536 + 0x1FF, "physical disk volume must be 0 to 65535"},
      {"/adapters/0/physDisks/0/map", 256, "physical disk map must be 0 to 255"},
      // The adapter's driver events.
      {"/adapters/0/events", {{"context", 4294967295ull}, {"entries", json::array({{{"code", 65535}}})}}, ""},
      {"/adapters/0/events", {{"entries", json::array({{{"code", 65536}}})}}, "adapter event code must be 0 to 65535"},
      {"/adapters/0/events", {{"entries", json::array({{{"context", 4294967296ull}}})}},
       "adapter event context must be 0 to 4294967295"},
      {"/adapters/0/events", {{"context", -1}}, "adapter events context must be 0 to 4294967295"},
      {"/adapters/0/events", {{"mask", json::array({0, 0, 0, 4294967296ull})}},
       "adapter events mask must be 0 to 4294967295"},
      // Arrays, spares and virtual drives of a controller.
      {"/controllers/0/arrays/0/ref", 65536, "array ref must be 0 to 65535"},
      {"/controllers/0/arrays/0/ref", -1, "array ref must be 0 to 65535"},
      {"/controllers/0/spares/0/deviceId", 65536 + 10, "spare deviceId must be 0 to 65535"},
      {"/controllers/0/spares/0/type", 255, ""},
      {"/controllers/0/spares/0/type", 256, "spare type must be 0 to 255"},
      {"/controllers/0/lds/1/targetId", 255, ""},
      {"/controllers/0/lds/1/targetId", 256 + 1, "virtual drive targetId must be 0 to 255"},
      {"/controllers/0/lds/1/raidLevel", 6, ""},
      {"/controllers/0/lds/1/raidLevel", 17, ""},
      {"/controllers/0/lds/1/raidLevel", 2, raidLevels},
      {"/controllers/0/lds/1/raidLevel", 256 + 5, raidLevels},
      {"/controllers/0/lds/1/raidLevel", -1, raidLevels},
      {"/controllers/0/lds/1/state", 0, ""},
      {"/controllers/0/lds/1/state", 4, "virtual drive state must be 0 to 3"},
      {"/controllers/0/lds/1/state", 256 + 3, "virtual drive state must be 0 to 3"},
      {"/controllers/0/lds/1/spans/0/array", 65536 + 1, "virtual drive span array must be 0 to 65535"},
      {"/controllers/0/lds/1/spanDepth", 1, ""},
      {"/controllers/0/lds/1/spanDepth", 2, "virtual drive spanDepth must be 0 to 1"},
      {"/controllers/0/lds/1/spanDepth", 256 + 1, "virtual drive spanDepth must be 0 to 1"},
      // Event-log entries and the log's sequence numbers.
      {"/controllers/0/eventLog/events/0",
       {{"seq", 4096}, {"time", 4294967295ull}, {"code", 4294967295ull}, {"locale", 65535}, {"class", -128},
        {"argType", 255}},
       ""},
      {"/controllers/0/eventLog/events/0/class", 127, ""},
      {"/controllers/0/eventLog/events/0/class", "-2", ""},
      {"/controllers/0/eventLog/events/0/class", 128, "event class must be -128 to 127"},
      {"/controllers/0/eventLog/events/0/class", -129, "event class must be -128 to 127"},
      {"/controllers/0/eventLog/events/0/class", "warning", "event class must be -128 to 127"},
      // Event numbers wrap: the newest may be the last number the log has.
      {"/controllers/0/eventLog/events/0/seq", 4294967295ull, ""},
      {"/controllers/0/eventLog/events/0/seq", 4294967296ull + 4096, "event seq must be 0 to 4294967295"},
      {"/controllers/0/eventLog/events/0/time", -1, "event time must be 0 to 4294967295"},
      {"/controllers/0/eventLog/events/0/code", 4294967296ull, "event code must be 0 to 4294967295"},
      {"/controllers/0/eventLog/events/0/locale", 65536 + 32, "event locale must be 0 to 65535"},
      {"/controllers/0/eventLog/events/0/argType", 256, "event argType must be 0 to 255"},
      {"/controllers/0/eventLog/nextSeq", 4294967295ull, ""},
      {"/controllers/0/eventLog/nextSeq", 4294967296ull, "controller eventLog nextSeq must be 0 to 4294967295"},
      {"/controllers/0/eventLog/clearSeq", -1, "controller eventLog clearSeq must be 0 to 4294967295"},
      {"/controllers/0/eventLog/shutdownSeq", 4294967296ull, "controller eventLog shutdownSeq must be 0 to 4294967295"},
      {"/controllers/0/eventLog/bootSeq", 4294967296ull + 4096, "controller eventLog bootSeq must be 0 to 4294967295"},
      // An adapter's log page and diagnostic buffers.
      {"/adapters/0/log",
       {{"capacity", 1024},
        {"sequence", 65535},
        {"entries", json::array({{{"seq", 65535}, {"qualifier", 65535}, {"code", 4294967295ull}}})}},
       ""},
      {"/adapters/0/log", {{"capacity", 65536 + 4}}, "log capacity must be 0 to 65535"},
      {"/adapters/0/log", {{"sequence", -1}}, "log sequence must be 0 to 65535"},
      {"/adapters/0/log", {{"entries", json::array({{{"seq", 65536 + 2}}})}}, "log entry seq must be 0 to 65535"},
      {"/adapters/0/log", {{"entries", json::array({{{"qualifier", 65536}}})}}, "log entry qualifier must be 0 to 65535"},
      {"/adapters/0/log", {{"entries", json::array({{{"code", 4294967296ull}}})}}, "log entry code must be 0 to 4294967295"},
      {"/adapters/0/diagBuffers",
       json::array({{{"type", 255}, {"uniqueId", "0xffffffff"}, {"size", 67108864}, {"diagFlags", 4294967295ull}},
                    {{"type", 0}, {"size", 4}}}),
       ""},
      {"/adapters/0/diagBuffers", json::array({{{"type", 256}, {"size", 4}}}), "diagBuffers type must be 0 to 255"},
      {"/adapters/0/diagBuffers", json::array({{{"uniqueId", "0x100000000"}, {"size", 4}}}),
       "diagBuffers uniqueId must be 0 to 4294967295"},
      {"/adapters/0/diagBuffers", json::array({{{"size", 4294967296ull + 4}}}), "diagBuffers size must be 0 to 4294967295"},
      {"/adapters/0/diagBuffers", json::array({{{"size", 67108868}}}),
       "diagBuffers size must be a multiple of 4 from 4 to 67108864"},
      {"/adapters/0/diagBuffers", json::array({{{"size", 6}}}), "diagBuffers size must be a multiple of 4 from 4 to 67108864"},
      {"/adapters/0/diagBuffers", json::array({{{"type", 1}}}), "diagBuffers size must be a multiple of 4 from 4 to 67108864"},
      {"/adapters/0/diagBuffers", json::array({{{"size", 4}, {"diagFlags", -1}}}), "diagBuffers diagFlags must be 0 to 4294967295"},
      {"/adapters/0/diagBuffers", json::array({{{"type", 2}, {"size", 4}}, {{"type", 2}, {"size", 8}}}),
       "diagBuffers type 2 is given twice"},
      // A drive update the controller has been told of.
      {"/controllers/0/microcode",
       {{"deviceId", 65535}, {"transfers", 255}, {"size", 4294967295ull}, {"announcedAt", 4294967295ull}}, ""},
      {"/controllers/0/microcode", {{"deviceId", 65536 + 10}}, "microcode deviceId must be 0 to 65535"},
      {"/controllers/0/microcode", {{"transfers", 256 + 1}}, "microcode transfers must be 0 to 255"},
      {"/controllers/0/microcode", {{"size", -1}}, "microcode size must be 0 to 4294967295"},
      {"/controllers/0/microcode", {{"announcedAt", 4294967296ull}}, "microcode announcedAt must be 0 to 4294967295"},
      // The controller's own numbers.
      {"/controllers/0/path/instance", 4294967296ull, "controller path instance must be 0 to 4294967295"},
      {"/controllers/0/path/family", 3, "controller path family must be 0 to 2"},
      {"/controllers/0/path/family", 4294967296ull + 1, "controller path family must be 0 to 2"},
      {"/controllers/0/hostNo", 65536, "controller hostNo must be 0 to 65535"},
      {"/controllers/0/pci", {{"bus", 255}, {"device", 255}, {"function", 255}, {"irq", 255}, {"lanes", 255}}, ""},
      {"/controllers/0/pci/bus", 256 + 3, "controller pci bus must be 0 to 255"},
      {"/controllers/0/pci/function", -1, "controller pci function must be 0 to 255"},
      {"/controllers/0/pci/lanes", 256 + 8, "controller pci lanes must be 0 to 255"},
      {"/controllers/0/flash", {{"open", true}, {"size", 4294967295ull}, {"received", 4294967295ull}}, ""},
      {"/controllers/0/flash", {{"size", 4294967296ull}}, "controller flash size must be 0 to 4294967295"},
      {"/controllers/0/flash", {{"size", 100}, {"received", 101}}, "controller flash received must be 0 to 100"},
      {"/controllers/0/security", {{"mode", 4}, {"pendingMode", 4}}, ""},
      {"/controllers/0/security/mode", 5, "controller security mode must be 0 to 4"},
      {"/controllers/0/security/mode", 256 + 1, "controller security mode must be 0 to 4"},
      {"/controllers/0/security/pendingMode", -1, "controller security pendingMode must be 0 to 4"},
      {"/controllers/0/timeOffset", -2147483648ll, ""},
      {"/controllers/0/timeOffset", "2147483647", ""},
      {"/controllers/0/timeOffset", 2147483648ll, "controller timeOffset must be -2147483648 to 2147483647"},
      {"/controllers/0/timeOffset", -2147483649ll, "controller timeOffset must be -2147483648 to 2147483647"},
      {"/controllers/0/timeOffset", 18446744073709551615ull, "controller timeOffset must be -2147483648 to 2147483647"},
      {"/controllers/0/sscAssociations", json::array({0, 255}), ""},
      {"/controllers/0/sscAssociations", json::array({256}), "controller sscAssociations must be 0 to 255"},
      {"/controllers/0/sscAssociations", json::array({65536 + 1}), "controller sscAssociations must be 0 to 255"},
      {"/controllers/0/records/ctrlInfo/fields/pciSubDeviceId", 65535, ""},
      {"/controllers/0/records/ctrlInfo/fields/pciSubDeviceId", 65536 + 0x9461, "ctrlInfo.pciSubDeviceId must be 0 to 65535"},
      {"/controllers/0/records/ctrlInfo/fields/pciSubDeviceId", -1, "ctrlInfo.pciSubDeviceId must be 0 to 65535"},
      {"/controllers/0/records/ctrlInfo/fields/maxRequestSize", 4294967295ull, ""},
      {"/controllers/0/records/ctrlInfo/fields/maxRequestSize", 4294967296ull,
       "ctrlInfo.maxRequestSize must be 0 to 4294967295"},
      {"/controllers/0/records/ctrlInfo/fields/raidLevels", json::array({256 + 247, 0, 0, 0}),
       "ctrlInfo.raidLevels numbers must be 0 to 255"},
      {"/controllers/0/records/ctrlInfo/components", components(8), ""},
      {"/controllers/0/records/ctrlInfo/components", components(9), "ctrlInfo.components: at most 8"},
      // Numbers that used to be cut to their fields.
      {"/controllers/0/drives/1/sasAddress", -1, "drive sasAddress" + u64},
      {"/controllers/0/drives/1/sasAddress", "0xffffffffffffffff", ""},
      {"/controllers/0/drives/1/ops/rebuild/done", -1, "drive rebuild done" + u64},
      {"/controllers/0/drives/1/ops/rebuild/total", "-2", "drive rebuild total" + u64},
      {"/controllers/0/enclosures/0/sasAddress", -1, "enclosure sasAddress" + u64},
      {"/controllers/0/enclosures/0/expanderSasAddress", -1, "enclosure expanderSasAddress" + u64},
      {"/controllers/0/enclosures/0/cabledTo", 65536, "enclosure cabledTo must be 0 to 65535"},
      // An enclosure's counts of elements of a type are bytes of its SES pages.
      {"/controllers/0/enclosures/0/extraElements",
       json::array({{{"type", 0x80}, {"elements", json(std::vector<json>(255, json::object()))}}}), ""},
      {"/controllers/0/enclosures/0/extraElements",
       json::array({{{"type", 0x80}, {"elements", json(std::vector<json>(256, json::object()))}}}),
       "extraElements: at most 255 elements of a type"},
      {"/controllers/0/enclosures/0/powerSupplies", 255, ""},
      {"/controllers/0/enclosures/0/powerSupplies", 256, "enclosure powerSupplies must be 0 to 255"},
      {"/controllers/0/enclosures/0/powerSupplyElements", json::array({{{"code", 15}}}), ""},
      {"/controllers/0/enclosures/0/powerSupplyElements", json::array({{{"code", 16 + 1}}}),
       "powerSupplyElements code must be 0 to 15"},
      {"/controllers/0/arrays/0/size", -1, "array size" + u64},
      {"/controllers/0/lds/1/sequence", 65535, ""},
      {"/controllers/0/lds/1/sequence", 65536 + 3, "virtual drive sequence must be 0 to 65535"},
      {"/controllers/0/lds/1/qualifier", 256 + 3, "virtual drive qualifier must be 0 to 255"},
      {"/controllers/0/lds/1/stripSizeCode", 256 + 7, "virtual drive stripSizeCode must be 0 to 255"},
      {"/controllers/0/lds/1/createdAt", 4294967296ull + 1, "virtual drive createdAt" + u32},
      {"/controllers/0/lds/1/trimCount", -1, "virtual drive trimCount" + u64},
      {"/controllers/0/lds/1/spans/0/start", -1, "virtual drive span start" + u64},
      {"/controllers/0/lds/1/spans/0/blocks", -1, "virtual drive span blocks" + u64},
      {"/controllers/0/naaBase", -1, "controller naaBase" + u64},
      {"/controllers/0/sasAddress", " -1", "controller sasAddress" + u64},
      // The state's own members: the one version written, no member unknown.
      {"/version", 1, ""},
      {"/version", 2, "version 2 is not one this simulator reads: it writes version 1"},
      {"/version", -1, "version -1 is not one this simulator reads: it writes version 1"},
      {"/version", 4294967297ull, "version 4294967297 is not one this simulator reads: it writes version 1"},
      {"/version", "x", "version \"x\" is not one this simulator reads: it writes version 1"},
      {"/version", 1.5, "version 1.5 is not one this simulator reads: it writes version 1"},
      {"/description", "the bundled system", ""},
      {"/description", 7, "the state's description must be a text"},
      {"/controlers", json::array(),
       "the state has no member \"controlers\" (version, host, clock, controllers, qzControllers, adapters, hooks or "
       "description)"},
      {"/host/vmkernelBuild", -5, ""},
      {"/host/vmkernelBuild", 2147483648ll, "host vmkernelBuild must be -2147483648 to 2147483647"},
      {"/host/vmnixBuild", 4294967296ll - 5, "host vmnixBuild must be -2147483648 to 2147483647"},
      {"/host/memTotalKb", -1, "host memTotalKb" + u64},
      {"/clock/now", 4294967295ull, ""},
      {"/clock/now", 4294967296ull, "clock now" + u32},
      {"/clock/powerOn", -1, "clock powerOn" + u32},
      // Switches are true or false (or 1 or 0), not any number.
      {"/controllers/0/drives/1/locate", 1, ""},
      {"/controllers/0/drives/1/locate", true, ""},
      {"/controllers/0/drives/1/locate", 2, "drive locate must be true or false"},
      {"/controllers/0/drives/1/foreign", -1, "drive foreign must be true or false"},
      {"/controllers/0/drives/1/foreign", "yes", "drive foreign must be true or false"},
      {"/controllers/0/lds/1/fsHinting", 256 + 1, "virtual drive fsHinting must be true or false"},
      {"/controllers/0/flash/open", 2, "controller flash open must be true or false"},
      {"/adapters/0/volumes/0/enabled", 2, "volume enabled must be true or false"},
      {"/qzControllers/0/drives/0/usable", 4294967296ull + 1, "drive usable must be true or false"},
      // The adapters' other numbers.
      {"/adapters/0/paths/0/instance", 4294967296ull, "adapter path instance" + u32},
      {"/adapters/3/paths/0/ioc", 4294967296ull + 3, "adapter path ioc" + u32},
      {"/adapters/0/drives/0/notReady", 4294967295ull, ""},
      {"/adapters/0/drives/0/notReady", 4294967296ull + 1, "drive notReady" + u32},
      {"/adapters/0/drives/0/accessStatus", 256, "drive accessStatus must be 0 to 255"},
      {"/adapters/0/drives/0/brokenPath", -1, "drive brokenPath" + u64},
      {"/adapters/0/drives/0/secondSasAddress", -1, "drive secondSasAddress" + u64},
      {"/adapters/0/volumes/0/maxLba", -1, "volume maxLba" + u64},
      {"/adapters/0/volumes/0/wwid", -1, "volume wwid" + u64},
      {"/adapters/0/receptacleIds", json::array({255}), ""},
      {"/adapters/0/receptacleIds", json::array({256}), "adapter receptacleIds must be 0 to 255"},
      {"/adapters/0/pci/slot", 256, "adapter pci slot must be 0 to 255"},
      {"/adapters/0/sasAddress", -1, "adapter sasAddress" + u64},
      {"/adapters/0/flashId", -1, "adapter flashId" + u64},
      {"/adapters/0/firmwareBodyBytes", 16777216, ""},
      {"/adapters/0/firmwareBodyBytes", 16777217, "adapter firmwareBodyBytes must be 0 to 16777216"},
      {"/adapters/0/raid/blocksPerSecond", -1, "adapter raid blocksPerSecond" + u64},
      {"/adapters/0/log", {{"entries", json::array({{{"time", -1}}})}}, "log entry time" + u64},
      // The second family's numbers: a node's major and minor numbers as the
      // kernel keeps them, the event log, the lock, the image received.
      {"/qzControllers/0/node/major", 4095, ""},
      {"/qzControllers/0/node/major", 4096, major},
      {"/qzControllers/0/node/major", 4294967296ull + 245, major},
      {"/qzControllers/0/node/major", -11, major},
      {"/qzControllers/0/node/major", 9223372036854775807ll, major},
      {"/qzControllers/0/node/devMinor", 1048576, "second-family controller node devMinor must be 0 to 1048575"},
      {"/qzControllers/0/events/capacity", 4294967296ull + 3, "second-family controller events capacity" + u32},
      {"/qzControllers/0/events/nextSequence", -1, "second-family controller events nextSequence" + u32},
      {"/qzControllers/0/events/log/0/sequence", 4294967296ull + 1, "second-family controller event sequence" + u32},
      {"/qzControllers/0/events/log/0/time", -1, "second-family controller event time" + u32},
      {"/qzControllers/0/lock", {{"holder", 2147483647}, {"until", 4294967295ull}}, ""},
      {"/qzControllers/0/lock", {{"holder", 2147483648ull}}, "second-family controller lock holder must be 0 to 2147483647"},
      {"/qzControllers/0/lock", {{"holder", -1}}, "second-family controller lock holder must be 0 to 2147483647"},
      {"/qzControllers/0/image", {{"expected", 4294967296ull}}, "second-family controller image expected" + u32},
      {"/qzControllers/0/image", {{"received", -1}}, "second-family controller image received" + u32},
      {"/qzControllers/0/bbuTestEnds", 4294967296ull, "second-family controller bbuTestEnds" + u32},
      {"/qzControllers/0/perfTick", -1, "second-family controller perfTick" + u32},
      {"/qzControllers/0/drives/0/sectors", -1, "drive sectors" + u64},
      {"/qzControllers/0/units/0/unitCapacity", -1, "unit unitCapacity" + u64},
      {"/qzControllers/0/units/0/children/0/capacity", -1, "unit record capacity" + u64},
      {"/qzControllers/0/units/0/started", 4294967296ull, "unit record started" + u32},
      {"/qzControllers/0/units/0/luns/0/size", -1, "unit LUN size" + u64},
      {"/qzControllers/0/enclosures/0/generation", 4294967296ull + 1, "enclosure generation" + u32},
      {"/qzControllers/0/enclosures/0/logicalId", -1, "enclosure logicalId" + u64},
      // Bytes and words of the second family's objects name their object.
      {"/qzControllers/0/units/0/kind", 256 + 1, "unit record kind must be 0 to 255"},
      {"/qzControllers/0/units/0/children/0/status", -1, "unit record status must be 0 to 255"},
      {"/qzControllers/0/units/0/progress", 65536, "unit record progress must be 0 to 65535"},
      {"/qzControllers/0/units/0/number", 256, "unit number must be 0 to 255"},
      {"/qzControllers/0/units/0/statusFlags", 256 + 1, "unit statusFlags must be 0 to 255"},
      {"/qzControllers/0/units/0/parity", json::array({{{"status", 255}, {"concerns", 255}, {"progress", 65535}}}), ""},
      {"/qzControllers/0/units/0/parity", json::array({{{"progress", 65536}}}), "unit parity progress must be 0 to 65535"},
      {"/qzControllers/0/events/log/0/code", 65536 + 49, "second-family controller event code must be 0 to 65535"},
      {"/qzControllers/0/events/log/0/severity", 256 + 3, "second-family controller event severity must be 0 to 255"},
      {"/qzControllers/0/events/log/0/byte12", 256, "second-family controller event byte12 must be 0 to 255"},
      {"/qzControllers/0/enclosures/0/slots", 256 + 12, slots},
      {"/qzControllers/0/enclosures/0/position", -1, "enclosure position must be 0 to 255"},
      {"/qzControllers/0/enclosures/0/slotControl", json::array({255, 256}), "enclosure slotControl must be 0 to 255"},
      {"/qzControllers/0/enclosures/0/seps/0/chip", 65536, "enclosure processor chip must be 0 to 65535"},
      {"/qzControllers/0/enclosures/0/seps/0/downloadStatus", 256, "enclosure processor downloadStatus must be 0 to 255"},
      {"/qzControllers/0/driver/firmwareVersion", json::array({65535, 0, 0}), ""},
      {"/qzControllers/0/driver/firmwareVersion", json::array({4, 65536 + 10, 27}),
       "second-family controller driver firmwareVersion must be 0 to 65535"},
      {"/qzControllers/0/driver/firmwareVersion", json::array({4, 10, 27, 1}),
       "second-family controller driver firmwareVersion: at most 3 numbers"},
      {"/qzControllers/0/driver/srlHigh", -1, "second-family controller driver srlHigh must be 0 to 65535"},
      {"/qzControllers/0/id", 256, "second-family controller id must be 0 to 255"},
      {"/qzControllers/0/drives/0/port", 256, "drive port must be 0 to 255"},
      {"/qzControllers/0/hostView", json::array({json::array({0, 256})}), "second-family controller hostView must be 0 to 255"},
      {"/qzControllers/0/autoDetect", json::array({3, 256 + 3}), "second-family controller autoDetect must be 0 to 255"},
      // Hooks written into the state by hand are held to what qov-sim hook
      // add takes: none that would never fire or fire otherwise than it says.
      {"/hooks/status", json::array({{{"opcode", "0x01010000"}, {"errno", "EBUSY"}, {"count", 2}}}), ""},
      {"/hooks/status", json::array({{{"opcode", "0x01010000"}, {"status", 3}}, {{"qz", 0}, {"qzOpcode", 3}, {"errno", "ENOSUCH"}}}),
       "status hook 1: a hook's errno must be a number from 1 to 4095, EAGAIN, EBUSY, EIO, ENODEV, EFAULT, EINVAL, "
       "ENOTTY, ENOENT, ETIMEDOUT, EPERM, ENOMEM or ENXIO"},
      {"/hooks/status", json::array({{{"opcod", "0x01010000"}, {"status", 3}}}), "status hook 0: a hook has no member \"opcod\""},
      {"/hooks/status", json::array({{{"opcode", "0x01010000"}, {"status", 256 + 3}}}),
       "status hook 0: a hook's status must be 0 to 255"},
      {"/hooks/status", json::array({{{"status", 3}}}),
       "status hook 0: a hook names the request it answers: opcode, ioctl, callback, frame, function, hostCall, "
       "qzControl, qzRequest, qzOpcode, qzParam, qzScsi, qzAta"},
      {"/hooks/status", {{"opcode", "0x01010000"}}, "hooks status must be a list"},
      {"/hooks/patches", json::array({{{"opcode", "0x01010000"}, {"offset", 4}, {"hex", "20"}, {"mask", "20"}}}), ""},
      {"/hooks/patches", json::array({{{"opcode", "0x01010000"}, {"offset", 4}, {"hex", "2g"}}}),
       "patch 0: a patch's hex must be hex digits, two a byte"},
      {"/hooks/patches", json::array({{{"opcode", "0x01010000"}, {"errno", "EIO"}, {"hex", "20"}}}),
       "patch 0: a patch has no member \"errno\""},
      {"/hooks/journal", {{"enabled", false}, {"entries", json::array({{{"kind", "dcmd"}}})}}, ""},
      {"/hooks/journal/enabled", "yes", "hooks journal enabled must be true or false"},
      {"/hooks/journal/entries", 3, "hooks journal entries must be a list"},
      {"/hooks/journal/enable", true, "hooks journal has no member \"enable\" (enabled or entries)"},
      {"/hooks/statuses", json::array(), "hooks have no member \"statuses\" (status, patches or journal)"},
      // A drive's hex members and its flags.
      {"/controllers/0/drives/1/sct", {{"challenge", "00ff10"}, {"reply", "A1b2"}, {"unlocked", true}}, ""},
      {"/controllers/0/drives/1/sct/challenge", "0g", "drive sct challenge must be hex digits, two a byte"},
      {"/controllers/0/drives/1/sct/challenge", "abc", "drive sct challenge must be hex digits, two a byte"},
      {"/controllers/0/drives/1/sct/reply", "+f", "drive sct reply must be hex digits, two a byte"},
      {"/controllers/0/drives/1/download", {{"header", "0x12"}}, "download header must be hex digits, two a byte"},
      {"/controllers/0/drives/1/download", {{"header", "123"}}, "download header must be hex digits, two a byte"},
      {"/controllers/0/drives/1/sct/unlocked", 1, "drive sct unlocked must be true or false"},
      {"/controllers/0/drives/1/panicLogs", json::array({{{"slot", 0}, {"damaged", "yes"}}}),
       "drive panicLogs damaged must be true or false"},
      {"/controllers/0/drives/1/notConfigurable", 0, "drive notConfigurable must be true or false"},
      {"/controllers/0/drives/1/download", {{"pendingActivation", "true"}},
       "download pendingActivation must be true or false"},
  };
  for (const Case &c : cases) {
    // Names the case in a failure. The value is cut to 300 characters, as some are lists with
    // hundreds of elements.
    SCOPED_TRACE(std::string(c.path) + " = " + c.value.dump().substr(0, 300));
    // Parsed again for each case, so a value that loads does not remain in the system when the
    // next one is tried.
    json f = json::parse(defaultFixture());
    f[json::json_pointer(c.path)] = c.value;
    // Both readings get the same text, and it is valid JSON in each case, so a refusal has to come
    // from reading the values.
    const std::string text = f.dump();
    SimSystemState s;
    std::string error;
    // An empty error in the table means that the state loads, and the message must then be empty
    // as well.
    EXPECT_EQ(loadStateText(text, &s, &error), c.error.empty());
    EXPECT_EQ(error, c.error);
    // The reference reading is held to the table directly, not just to the loader's result, so a
    // message that changed in both would still be noticed.
    const Outcome whole = wholeDocument(text);
    EXPECT_EQ(whole.loads, c.error.empty());
    EXPECT_EQ(whole.error, c.error);
  }
}

}  // namespace
