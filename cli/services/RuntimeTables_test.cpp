// The run-time items the program links into itself (RuntimeTables.cpp): a
// pure virtual call still prints the run-time's line and ends the program
// through std::terminate; the type descriptions, the program's and the
// run-time library's, still answer dynamic_cast, typeid and catch; and
// their vtables lie in the program, so the loader has nothing to fix up.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <typeinfo>

// The optimiser drops a call it can prove reaches a pure virtual function
// (its behaviour is undefined), or calls the one override it can see. So the
// shapes have external linkage, leaving their family open to other sources,
// and the constructor passes on its object through a volatile pointer, so the
// call goes through the object's vtable at run time at every level.
namespace runtime_tables_test {

struct Base {
  Base();
  virtual ~Base() = default;
  virtual int sides() const = 0;
};

[[gnu::noinline]] int sidesOf(const Base* shape) { return shape->sides(); }

// Asks for the sides while only the abstract part is built.
Base::Base() {
  const Base* volatile self = this;
  sidesOf(self);
}

struct Square : Base {
  int sides() const override { return 4; }
};

}  // namespace runtime_tables_test

namespace {

using runtime_tables_test::Square;

TEST(RuntimeTablesDeathTest, APureVirtualCallSaysSoAndTerminates) {
  EXPECT_EXIT({ Square square; }, ::testing::KilledBySignal(SIGABRT),
              "pure virtual method called");
}

struct Plain {
  virtual ~Plain() = default;
};
struct Single : Plain {};
struct Other {
  virtual ~Other() = default;
};
struct Several : Single, Other {};
struct Shared : virtual Plain {};

// Hides the static type from the compiler, so that the casts are asked at
// run time.
[[gnu::noinline]] Plain* opaque(Plain* object) { return object; }

TEST(RuntimeTables, TypeDescriptionsAnswerCastsTypeidAndCatch) {
  Several several;
  Plain* plain = &several;
  EXPECT_EQ(dynamic_cast<Several*>(plain), &several);
  EXPECT_EQ(dynamic_cast<Other*>(plain), static_cast<Other*>(&several));
  Plain alone;
  EXPECT_EQ(dynamic_cast<Single*>(opaque(&alone)), nullptr);
  Shared shared;
  Plain* base = &shared;
  EXPECT_EQ(dynamic_cast<Shared*>(base), &shared);
  EXPECT_EQ(typeid(*plain), typeid(Several));
  EXPECT_NE(typeid(*base), typeid(Several));

  int caught = 0;
  try {
    throw std::out_of_range("past the end");
  } catch (const std::logic_error& e) {
    caught = 1;
    EXPECT_STREQ(e.what(), "past the end");
  }
  EXPECT_EQ(caught, 1);
  try {
    throw Single();
  } catch (const Plain&) {
    caught = 2;
  }
  EXPECT_EQ(caught, 2);
}

void anchor() {}

// The object that holds the vtable a type description points to.
const void* objectOf(const std::type_info& type) {
  const void* vtable = *reinterpret_cast<const void* const*>(&type);
  Dl_info info{};
  return dladdr(vtable, &info) != 0 ? info.dli_fbase : nullptr;
}

TEST(RuntimeTables, TheTypeDescriptionVtablesLieInTheProgram) {
  Dl_info self{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&anchor), &self), 0);
  ASSERT_NE(self.dli_fbase, nullptr);
  EXPECT_EQ(objectOf(typeid(Plain)), self.dli_fbase);
  EXPECT_EQ(objectOf(typeid(Single)), self.dli_fbase);
  EXPECT_EQ(objectOf(typeid(Several)), self.dli_fbase);
  // The run-time library's own descriptions use the program's copies too.
  EXPECT_EQ(objectOf(typeid(std::out_of_range)), self.dli_fbase);
}

}  // namespace
