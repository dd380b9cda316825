#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "cli/services/AbsoluteValue.h"
#include "cli/services/ArrayList.h"
#include "cli/services/CBFunctor.h"
#include "cli/services/LinkedList.h"

namespace {

TEST(ArrayListTest, GrowsByFourSlotsFromCapacityZero) {
    struct Case {
        int adds;
        std::uint16_t capacity;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}};
    for (const Case& c : cases) {
        ArrayList<unsigned short> list(0);
        for (int i = 0; i < c.adds; ++i)
            list.add(static_cast<unsigned short>(i * 3));
        EXPECT_EQ(list.getCapacity(), c.capacity) << c.adds << " adds";
        ASSERT_EQ(list.getCount(), c.adds);
        for (int i = 0; i < c.adds; ++i)
            EXPECT_EQ(list.get(static_cast<std::uint16_t>(i)), i * 3);
    }
}

TEST(ArrayListTest, RemoveShiftsAndIgnoresIndexesPastTheEnd) {
    struct Case {
        std::vector<int> start;
        std::uint16_t index;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{1, 2, 3}, 9, {1, 2, 3}},
        {{7}, 0, {}},
        {{1, 2, 3, 4}, 1, {1, 3, 4}},
        {{1, 2, 3, 4}, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        ArrayList<int> list(4);
        for (int v : c.start)
            list.add(v);
        list.remove(c.index);
        std::vector<int> got;
        for (std::uint16_t i = 0; i < list.getCount(); ++i)
            got.push_back(list.at(i));
        EXPECT_EQ(got, c.after);
        EXPECT_EQ(list.getCapacity(), 4);
    }
}

TEST(ArrayListTest, SortsWithCompareFunction) {
    ArrayList<int> list;
    for (int v : {5, -2, 9, 0, 3})
        list.add(v);
    list.sort([](const void* a, const void* b) {
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    });
    std::vector<int> got;
    for (std::uint16_t i = 0; i < list.size(); ++i)
        got.push_back(list.get(i));
    EXPECT_EQ(got, (std::vector<int>{-2, 0, 3, 5, 9}));
}

TEST(ArrayListTest, CopiesOwnTheirItems) {
    ArrayList<int> source(2);
    source.add(1);
    source.add(2);
    ArrayList<int> copy(source);
    copy.add(3);
    ArrayList<int> assigned(8);
    assigned.add(42);
    assigned = source;
    assigned.remove(0);
    EXPECT_EQ(source.getCount(), 2);
    EXPECT_EQ(source.get(0), 1);
    EXPECT_EQ(copy.getCount(), 3);
    EXPECT_EQ(assigned.getCount(), 1);
    EXPECT_EQ(assigned.get(0), 2);
    // An empty list assigned over a full one empties it.
    assigned = ArrayList<int>(0);
    EXPECT_EQ(assigned.getCount(), 0);
}

TEST(ArrayListTest, ContainsAndUniqueAdd) {
    ArrayList<unsigned char> list;
    for (unsigned char v : {4, 8, 15})
        list.add(v);
    struct Case {
        unsigned char value;
        std::uint16_t first, last;
        bool expected;
    };
    const Case cases[] = {
        {8, 0, 2, true}, {8, 2, 2, false}, {15, 1, 60000, true},
        {4, 3, 5, false}, {4, 2, 1, false}, {16, 0, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.contains(c.value, c.first, c.last), c.expected)
            << int(c.value) << " in " << c.first << ".." << c.last;
    list.add(8, true);
    EXPECT_EQ(list.getCount(), 3);
    list.add(8, false);
    list.add(16, true);
    EXPECT_EQ(list.getCount(), 5);
}

// Lists of 256 and more entries: every element is visited once and the walk
// ends (an 8-bit position would wrap and never finish).
TEST(ArrayListTest, IteratorWalksLongLists) {
    for (int size : {0, 1, 255, 256, 300, 1000}) {
        ArrayList<int> list;
        for (int i = 0; i < size; ++i)
            list.add(i);
        ArrayListIterator<int> it(&list, 0);
        int visited = 0;
        long sum = 0;
        for (it.first(); !it.isDone() && visited <= size; it.next()) {
            sum += it.currentItem();
            ++visited;
        }
        EXPECT_EQ(visited, size);
        EXPECT_EQ(sum, static_cast<long>(size) * (size - 1) / 2);
    }
}

TEST(ArrayListTest, IteratorOnEmptyListIsDoneAtOnceAndAfterLast) {
    ArrayList<int> list;
    ArrayListIterator<int> it(&list, 0);
    EXPECT_TRUE(it.isDone());
    list.add(1);
    ArrayListIterator<int> one(&list, 0);
    EXPECT_FALSE(one.isDone());
    one.next();
    EXPECT_TRUE(one.isDone());
}

TEST(ArrayListTest, StopsGrowingAtItsCountLimit) {
    ArrayList<std::uint8_t> list;
    for (int i = 0; i < 70000; ++i)
        list.add(static_cast<std::uint8_t>(i));
    EXPECT_LE(list.getCount(), 0xFFFF);
    EXPECT_GE(list.getCount(), 0xFFFF - 4);
    EXPECT_EQ(list.get(1000), static_cast<std::uint8_t>(1000));
}

std::vector<int> contents(const LinkedList<int>& list) {
    std::vector<int> values;
    for (auto it = list.begin(); it != list.end(); ++it)
        values.push_back(*it);
    return values;
}

TEST(LinkedListTest, RemoveOfMissingValueChangesNothing) {
    LinkedList<int> list;
    list.pushBack(1);
    list.pushBack(2);
    EXPECT_FALSE(list.remove(0));  // 0 is also the sentinels' value
    EXPECT_FALSE(list.found());
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(list.remove(1));
    EXPECT_EQ(contents(list), (std::vector<int>{2}));
}

TEST(LinkedListTest, EndAndAtGiveDefaults) {
    LinkedList<int> list;
    EXPECT_EQ(*list.end(), 0);
    EXPECT_EQ(list.at(0), 0);
    EXPECT_EQ(list.size(), 0);
    list.pushBack(4);
    list.pushBack(5);
    EXPECT_EQ(list.at(5), 0);
    EXPECT_EQ(list.size(), 6);
    EXPECT_EQ(contents(list), (std::vector<int>{4, 5, 0, 0, 0, 0}));
    EXPECT_EQ(list.at(1), 5);

    LinkedList<int*> pointers;
    EXPECT_EQ(*pointers.end(), nullptr);
}

TEST(LinkedListTest, AssignmentCopiesInOrder) {
    LinkedList<int> three;
    for (int v : {3, 1, 2})
        three.pushBack(v);
    LinkedList<int> five;
    for (int v : {9, 9, 9, 9, 9})
        five.pushBack(v);
    five = three;
    EXPECT_EQ(contents(five), (std::vector<int>{3, 1, 2}));
    LinkedList<int>& alias = three;
    three = alias;
    EXPECT_EQ(contents(three), (std::vector<int>{3, 1, 2}));
    LinkedList<int> copied(three);
    three.clear();
    EXPECT_TRUE(three.isEmpty());
    EXPECT_EQ(contents(copied), (std::vector<int>{3, 1, 2}));
}

TEST(LinkedListTest, InsertFindEraseAndIterators) {
    LinkedList<int> list;
    list.pushBack(1);
    list.pushBack(3);
    auto it = list.insert(2, list.begin());
    EXPECT_TRUE(list.found());
    EXPECT_EQ(*it, 2);
    list.insert(0, list.beforeBegin());
    list.insert(4, list.end());
    EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3, 4}));
    // An equal element before the inserted one is what insert answers.
    auto again = list.insert(1, list.find(3));
    EXPECT_EQ(again, list.find(1));
    EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3, 1, 4}));

    EXPECT_EQ(list.find(7), list.end());
    EXPECT_FALSE(list.found());
    auto after = list.erase(list.find(2));
    EXPECT_EQ(*after, 3);
    auto walk = list.begin();
    walk.advance(100);
    EXPECT_TRUE(walk.isEnd());
    ++walk;
    EXPECT_EQ(walk, list.end());
}

// findIf answers the first element that matches, end() when none does (also
// on an empty list), through both the mutable and the read-only list, and
// leaves the last search's result as it was.
TEST(LinkedListTest, FindIfAnswersTheFirstMatch) {
    LinkedList<int> list;
    EXPECT_EQ(list.findIf([](int) { return true; }), list.end());
    for (int v : {5, 8, 3, 8, 6})
        list.pushBack(v);
    list.find(42);
    auto even = list.findIf([](int v) { return v % 2 == 0; });
    ASSERT_NE(even, list.end());
    EXPECT_EQ(*even, 8);
    auto afterEven = even;
    ++afterEven;
    EXPECT_EQ(*afterEven, 3);
    EXPECT_EQ(list.findIf([](int v) { return v == 6; }).node()->next, list.end().node());
    EXPECT_EQ(list.findIf([](int v) { return v > 100; }), list.end());
    EXPECT_FALSE(list.found());
    const LinkedList<int>& view = list;
    auto three = view.findIf([](const int& v) { return v == 3; });
    ASSERT_NE(three, view.end());
    EXPECT_EQ(*three, 3);
    EXPECT_EQ(view.findIf([](const int& v) { return v == 5; }), view.begin());
}

TEST(LinkedListTest, ClearEndsForValuesUnequalToThemselves) {
    LinkedList<double> list;
    double nan = 0.0 / 0.0;
    list.pushBack(nan);
    list.pushBack(1.0);
    EXPECT_FALSE(list.remove(nan));
    list.clear();
    EXPECT_EQ(list.size(), 0);
}

// A value that tells how it came to be: copied, moved or assigned.
struct Traced {
    Traced() = default;
    explicit Traced(int v) : value(v) {}
    Traced(const Traced& other) : value(other.value), copied(true) {}
    Traced(Traced&& other) noexcept : value(other.value), moved(true) { other.value = -1; }
    Traced& operator=(const Traced& other) {
        value = other.value;
        assigned = true;
        return *this;
    }
    Traced& operator=(Traced&& other) noexcept {
        value = other.value;
        other.value = -1;
        assigned = true;
        return *this;
    }
    bool operator==(const Traced& other) const { return value == other.value; }

    int value = 0;
    bool copied = false;
    bool moved = false;
    bool assigned = false;
};

// A linked value is built from the one handed in, or in place from the
// arguments given: a copy leaves the source as it was, a move takes it, and
// none makes an empty value first.
TEST(LinkedListTest, NodesAreBuiltFromTheValue) {
    LinkedList<Traced> list;
    Traced kept(7);
    Traced taken(8);
    list.insertAfter(kept, list.end());
    list.insertAfter(static_cast<Traced&&>(taken), list.end());
    list.pushBack(Traced(9));
    list.insert(Traced(6), list.beforeBegin());
    const auto made = list.emplaceAfter(list.end(), 10);
    EXPECT_EQ(made->value, 10);
    EXPECT_EQ(kept.value, 7);
    EXPECT_EQ(taken.value, -1);
    struct Expected {
        int value;
        bool copied;
        bool moved;
    };
    const Expected expected[] = {
        {6, true, false}, {7, true, false}, {8, false, true}, {9, false, true}, {10, false, false}};
    ASSERT_EQ(list.size(), 5);
    auto it = list.begin();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.value);
        EXPECT_EQ(it->value, e.value);
        EXPECT_EQ(it->copied, e.copied);
        EXPECT_EQ(it->moved, e.moved);
        EXPECT_FALSE(it->assigned);
        ++it;
    }
    EXPECT_TRUE(it.isEnd());
}

// Lists moved into and out of each other keep their own nodes and end
// markers; each is freed once, whichever list ends first.
TEST(LinkedListTest, MovedListsOwnTheirNodesOnce) {
    LinkedList<int> first;
    for (int v : {1, 2, 3})
        first.pushBack(v);
    const LinkedList<int>::Iterator firstEnd = first.end();
    LinkedList<int> second(static_cast<LinkedList<int>&&>(first));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second.end(), firstEnd);
    EXPECT_EQ(contents(second), (std::vector<int>{1, 2, 3}));
    first.pushBack(4);
    {
        LinkedList<int> third;
        third.pushBack(5);
        third = static_cast<LinkedList<int>&&>(second);
        EXPECT_TRUE(second.isEmpty());
        EXPECT_EQ(contents(third), (std::vector<int>{1, 2, 3}));
        second = static_cast<LinkedList<int>&&>(third);
    }
    second.pushBack(6);
    EXPECT_EQ(contents(second), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(contents(first), (std::vector<int>{4}));
}

int twice(unsigned short v) { return v * 2; }
int thrice(unsigned short v) { return v * 3; }
int add(int a, char b) { return a + b; }

class Base {
public:
    virtual ~Base() = default;
    virtual int scale(unsigned short v) { return v + base; }
    int offset(int a, char b) const { return a - b + base; }
    int base = 100;
};
class Derived : public Base {
public:
    int scale(unsigned short v) override { return v + 1000; }
};

using Creator = CBFunctor1wRet<unsigned short, int>;
using Handler = CBFunctor2wRet<int, char, int>;

TEST(FunctorTest, CallsPlainAndMemberFunctions) {
    Creator plain = makeFunctor(static_cast<Creator*>(nullptr), twice);
    EXPECT_EQ(plain(21), 42);
    Handler two = makeFunctor(static_cast<Handler*>(nullptr), add);
    EXPECT_EQ(two(40, 2), 42);

    Base base;
    Derived derived;
    Creator onBase = makeFunctor(static_cast<Creator*>(nullptr), base, &Base::scale);
    Creator onDerived = makeFunctor(static_cast<Creator*>(nullptr), derived, &Base::scale);
    EXPECT_EQ(onBase(1), 101);
    EXPECT_EQ(onDerived(1), 1001);  // virtual dispatch
    Handler member = makeFunctor(static_cast<Handler*>(nullptr), base, &Base::offset);
    EXPECT_EQ(member(10, 3), 107);
}

TEST(FunctorTest, SamenessAndOrdering) {
    Base a, b;
    Creator empty1, empty2;
    Creator f1 = makeFunctor(static_cast<Creator*>(nullptr), twice);
    Creator f2 = makeFunctor(static_cast<Creator*>(nullptr), twice);
    Creator g = makeFunctor(static_cast<Creator*>(nullptr), thrice);
    Creator ma = makeFunctor(static_cast<Creator*>(nullptr), a, &Base::scale);
    Creator ma2 = makeFunctor(static_cast<Creator*>(nullptr), a, &Base::scale);
    Creator mb = makeFunctor(static_cast<Creator*>(nullptr), b, &Base::scale);

    EXPECT_TRUE(isSameFunctor(empty1, empty2));
    EXPECT_TRUE(isSameFunctor(f1, f2));
    EXPECT_FALSE(isSameFunctor(f1, g));
    EXPECT_FALSE(isSameFunctor(f1, empty1));
    EXPECT_TRUE(isSameFunctor(ma, ma2));
    EXPECT_FALSE(isSameFunctor(ma, mb));
    EXPECT_FALSE(isSameFunctor(ma, f1));
    EXPECT_TRUE(f1 != g);

    // Functors are plain values kept in tables.
    ArrayList<Creator> table;
    table.add(f1);
    table.add(ma);
    EXPECT_EQ(table.get(0)(5), 10);
    EXPECT_EQ(table.get(1)(5), 105);

    EXPECT_TRUE(f1 < ma);
    EXPECT_FALSE(ma < f1);
    EXPECT_NE(f1 < g, g < f1);
    EXPECT_NE(ma < mb, mb < ma);
    EXPECT_FALSE(ma < ma2);
}

TEST(AbsoluteValueTest, Values) {
    struct Case {
        int in, out;
    };
    const Case cases[] = {{0, 0}, {5, 5}, {-5, 5}, {INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX},
                          {INT_MIN, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(absoluteValue(c.in), c.out) << c.in;
}

}  // namespace
