#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cli/services/DocumentTree.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

using json::Array;
using json::Object;
using json::TrivialType_T;
using json::UnknownElement;
using Text = TrivialType_T<std::string>;
using Integer = TrivialType_T<long>;
using Number = TrivialType_T<double>;

std::string textForm(const UnknownElement& e, int* alignment = nullptr) {
    UnknownElement::const_toStringVisitor v;
    e.accept(v);
    if (alignment != nullptr)
        *alignment = v.alignment;
    return v.text;
}

std::string names(const Object& o) {
    std::string all;
    for (auto it = o.begin(); it != o.end(); ++it)
        all += it->name + ";";
    return all;
}

TEST(DocumentTreeTest, TextFormsAndAlignments) {
    struct Case {
        UnknownElement element;
        std::string text;
        int alignment;
    };
    const Case cases[] = {
        {UnknownElement(), "<Null>", 1},
        {Object(), "<Object>", 1},
        {Array(), "<Array>", 1},
        {TrivialType_T<bool>(true), "true", 1},
        {Text("abc", 1), "abc", 1},
        {Integer(-1), "255", 2},
        {Integer(-77, 1), "255", 2},
        {Integer(255, 1), "0xFF", 2},
        {Integer(31), "31", 2},
        {Number(2.75), "2.75", 2},
        {Number(2.75, 2), "3", 2},
    };
    for (const Case& c : cases) {
        int alignment = 0;
        EXPECT_EQ(textForm(c.element, &alignment), c.text);
        EXPECT_EQ(alignment, c.alignment) << c.text;
    }
}

TEST(DocumentTreeTest, SubscriptReplacesInPlaceExceptLegacyMessage) {
    Object o;
    o["Status"] = Text("Success");
    o["Other"] = Integer(1);
    o["Status"] = Text("Failure");
    EXPECT_EQ(o.size(), 2);
    EXPECT_EQ(names(o), "Status;Other;");
    EXPECT_EQ(static_cast<const Text&>(static_cast<const Object&>(o)["Status"]).value(), "Failure");

    o[json::kLegacyMessage] = Text("one");
    o[json::kLegacyMessage] = Text("two");
    EXPECT_EQ(o.size(), 4);
    EXPECT_EQ(names(o), "Status;Other;Legacy Message;Legacy Message;");
}

TEST(DocumentTreeTest, AppendMembersSkipsExistingNames) {
    Object target;
    target["a"] = Integer(1);
    target[json::kLegacyMessage] = Text("x");
    Object extra;
    extra["a"] = Integer(2);
    extra["b"] = Integer(3);
    extra[json::kLegacyMessage] = Text("y");
    StdoutCapture out;
    target.appendMembers(extra);
    EXPECT_EQ(out.finish(), "\nObject member already exists\n");
    EXPECT_EQ(names(target), "a;Legacy Message;b;Legacy Message;");
    EXPECT_EQ(static_cast<Integer&>(target["a"]).value(), 1);

    StdoutCapture self;
    target.appendMembers(target);
    self.finish();
    EXPECT_EQ(target.size(), 6);  // only the two "Legacy Message" members repeat
}

TEST(DocumentTreeTest, WrongKindAccessReplacesTheValue) {
    UnknownElement e = Text("abc");
    Integer& number = e;
    EXPECT_EQ(number.value(), 0);
    EXPECT_EQ(number.displayFlag(), 0);
    EXPECT_EQ(textForm(e), "0");
    Text& text = e;
    EXPECT_EQ(text.value(), "");

    UnknownElement object;
    object["x"]["y"] = Integer(7);
    EXPECT_EQ(textForm(object["x"]), "<Object>");
    EXPECT_EQ(textForm(object["x"]["y"]), "7");
}

TEST(DocumentTreeTest, ReadOnlyMisuseReportsAndAnswersStandIns) {
    const UnknownElement text = Text("abc");
    Object members;
    members["first"] = Integer(1);
    members["last"] = Integer(2);
    const Object& cmembers = members;
    Array values;
    values.insert(Integer(10));
    values.insert(Integer(20));
    const Array& cvalues = values;
    const Array empty;
    const Object none;

    StdoutCapture out;
    const Integer& bad = text;
    EXPECT_EQ(bad.value(), 0);
    EXPECT_EQ(textForm(cmembers["missing"]), "2");
    EXPECT_EQ(textForm(cvalues[5]), "20");
    EXPECT_EQ(textForm(empty[0]), "<Null>");
    EXPECT_EQ(textForm(none["x"]), "<Null>");
    EXPECT_EQ(out.finish(),
              "\nBad Cast\n\nObject member not found\n\nArray out of bounds\n"
              "\nArray out of bounds\n\nObject member not found\n");
    EXPECT_EQ(textForm(text), "abc");
}

TEST(DocumentTreeTest, ArraySubscriptExtendsWithNulls) {
    Array a;
    UnknownElement& fourth = a[3];
    EXPECT_EQ(a.size(), 4);
    fourth = Integer(4);
    EXPECT_EQ(textForm(a[0]), "<Null>");
    EXPECT_EQ(textForm(a[3]), "4");
}

TEST(DocumentTreeTest, Equality) {
    Object a;
    a["x"] = Integer(1);
    Object b;
    b["y"] = Text("z");
    EXPECT_TRUE(UnknownElement(a) == UnknownElement(b));
    EXPECT_TRUE(UnknownElement(Array()) == UnknownElement(Array()));
    EXPECT_FALSE(UnknownElement(a) == UnknownElement(Array()));
    EXPECT_TRUE(UnknownElement(Integer(5)) == UnknownElement(Integer(5, 1)));
    EXPECT_FALSE(UnknownElement(Integer(5)) == UnknownElement(Number(5.0)));
    EXPECT_TRUE(UnknownElement() == UnknownElement());
    EXPECT_TRUE(UnknownElement(Text("a")) != UnknownElement(Text("b")));
}

TEST(DocumentTreeTest, EraseAnswersTheFollowingElement) {
    Array a;
    for (long v : {1L, 2L, 3L})
        a.insert(Integer(v));
    auto middle = a.begin();
    ++middle;
    auto next = a.erase(middle);
    EXPECT_EQ(textForm(*next), "3");
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(textForm(*a.begin()), "1");
    auto last = a.begin();
    ++last;
    EXPECT_EQ(a.erase(last), a.end());

    Object o;
    o["a"] = Integer(1);
    o["b"] = Integer(2);
    auto after = o.erase(o.find("a"));
    EXPECT_EQ(after->name, "b");
    o.clear();
    EXPECT_TRUE(o.isEmpty());
}

TEST(DocumentTreeTest, CopiesAreDeep) {
    Object row;
    row["n"] = Integer(1);
    Array rows;
    rows.insert(row);
    Object source;
    source["rows"] = rows;
    Object copy = source;
    static_cast<Array&>(copy["rows"])[0]["n"] = Integer(99);
    static_cast<Array&>(copy["rows"]).insert(row);
    EXPECT_EQ(textForm(source["rows"][0]["n"]), "1");
    EXPECT_EQ(static_cast<Array&>(source["rows"]).size(), 1);
    EXPECT_EQ(textForm(copy["rows"][0]["n"]), "99");
}

TEST(DocumentTreeTest, SelfAndNestedAssignmentKeepAValidCopy) {
    UnknownElement e;
    e["inner"]["value"] = Integer(5);
    const UnknownElement& self = e;
    e = self;
    EXPECT_EQ(textForm(e["inner"]["value"]), "5");
    e = e["inner"];
    EXPECT_EQ(textForm(e["value"]), "5");
}

TEST(DocumentTreeTest, MovesTakeTheTreeAndLeaveEmptySources) {
    Object row;
    row["n"] = Integer(1);
    row["s"] = Text("a");
    const json::Object::const_iterator first = row.begin();
    Array rows;
    rows.insert(std::move(row));
    EXPECT_TRUE(row.isEmpty());
    row["n"] = Integer(2);  // a moved-from object takes new members
    rows.insert(row);
    EXPECT_EQ(names(row), "n;");
    Object response;
    response["rows"] = std::move(rows);
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_EQ(static_cast<Array&>(response["rows"]).size(), 2);
    EXPECT_EQ(textForm(response["rows"][0]["s"]), "a");
    EXPECT_EQ(textForm(response["rows"][1]["n"]), "2");
    // The nodes moved with the tree: the first member is the one built.
    EXPECT_EQ(&static_cast<Object&>(response["rows"][0]).begin()->name, &first->name);

    UnknownElement document;
    document["Response Data"] = std::move(response);
    EXPECT_TRUE(response.isEmpty());
    UnknownElement moved(std::move(document));
    EXPECT_EQ(textForm(document), "<Null>");
    EXPECT_EQ(textForm(moved["Response Data"]["rows"][1]["n"]), "2");
    // Moving a value nested inside the element it replaces keeps the value.
    moved = std::move(moved["Response Data"]["rows"][0]);
    EXPECT_EQ(names(moved), "n;s;");
    UnknownElement& self = moved;
    moved = std::move(self);
    EXPECT_EQ(textForm(moved["s"]), "a");
}

// Null elements (new, moved from, or filled in by an array) hold no value of
// their own: filling one in never reaches another, and every element, null
// or not, is freed once.
TEST(DocumentTreeTest, NullElementsFillInOnTheirOwn) {
    UnknownElement first;
    UnknownElement second(json::Null{});
    UnknownElement copied(first);
    static_cast<Object&>(first)["n"] = Integer(1);
    static_cast<Array&>(second).insert(Text("a"));
    EXPECT_EQ(names(first), "n;");
    EXPECT_EQ(textForm(second[0]), "a");
    EXPECT_EQ(textForm(copied), "<Null>");

    UnknownElement source(first);
    UnknownElement target(std::move(source));
    EXPECT_EQ(textForm(source), "<Null>");
    source["m"] = Text("b");
    target["n"] = Integer(2);
    EXPECT_EQ(names(source), "m;");
    EXPECT_EQ(textForm(target["n"]), "2");
    EXPECT_EQ(textForm(first["n"]), "1");
    source = std::move(target);
    EXPECT_EQ(textForm(source["n"]), "2");
    EXPECT_EQ(textForm(target), "<Null>");
    target = source;
    target = UnknownElement();
    EXPECT_EQ(textForm(target), "<Null>");

    Array padded;
    padded[3] = Integer(4);
    Array paddedCopy = padded;
    paddedCopy[1]["x"] = Integer(5);
    EXPECT_EQ(textForm(padded[1]), "<Null>");
    EXPECT_EQ(textForm(paddedCopy[1]["x"]), "5");
    EXPECT_EQ(textForm(paddedCopy[3]), "4");
    EXPECT_TRUE(padded[0] == paddedCopy[2]);
}

// A text handed over by moving keeps its characters where they were; one
// handed over as it is stays with its owner too.
TEST(DocumentTreeTest, MovedTextsKeepTheirCharacters) {
    Text moved(std::string(40, 'm'), 1);
    const char* characters = moved.value().data();
    UnknownElement taken(std::move(moved));
    const Text& held = taken;
    EXPECT_EQ(held.value().data(), characters);
    EXPECT_EQ(held.value(), std::string(40, 'm'));
    EXPECT_EQ(held.displayFlag(), 1);

    const Text kept(std::string(40, 'k'));
    UnknownElement copied(kept);
    EXPECT_NE(static_cast<const Text&>(copied).value().data(), kept.value().data());
    EXPECT_EQ(kept.value(), std::string(40, 'k'));
    Object row;
    row["t"] = std::move(taken);
    EXPECT_EQ(static_cast<const Text&>(row["t"]).value().data(), characters);
    EXPECT_EQ(textForm(taken), "<Null>");
}

TEST(DocumentTreeTest, ArraysOfNotANumberClearAndDestroy) {
    Array a;
    a.insert(Number(0.0 / 0.0));
    a.insert(Number(0.0 / 0.0));
    Array copy = a;
    a.clear();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(copy.size(), 2);
}

}  // namespace
