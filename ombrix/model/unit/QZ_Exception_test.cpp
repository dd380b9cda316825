/*
 * Pins down which constructor gives which message and code, and that copying and throwing lose
 * nothing. The texts are compared with the line end getMessage adds.
 */
#include "ombrix/model/unit/QZ_Exception.h"

#include <exception>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

TEST(QZException, CarriesTheCatalogueLineOfItsCode) {
  QZ_Exception error(6u);
  EXPECT_EQ(error.getMessage(), "Error: (CLI:006) Specified unit does not exist.\n");
  EXPECT_EQ(error.getCode(), 6u);
  // 176 and 0 lie just outside the catalogue's range of 1 to 175. The expected text is split into
  // pieces because two question marks followed by a closing bracket form a trigraph, which some
  // language modes replace with "]".
  EXPECT_EQ(QZ_Exception(176u).getMessage(),
            "Error: (CLI:?"
            "?"
            "?)\n");
  EXPECT_EQ(QZ_Exception(0u).getMessage(),
            "Error: (CLI:?"
            "?"
            "?)\n");
}

TEST(QZException, CarriesATextOfItsOwn) {
  EXPECT_EQ(QZ_Exception(static_cast<const char*>(nullptr)).getMessage(),
            "Invalid Error Message.\n");
  // A literal picks the const char* constructor, which replaces an empty text; the std::string
  // constructor, tested further down, leaves it empty.
  EXPECT_EQ(QZ_Exception("").getMessage(), "An Unknown Error Occurred.\n");
  QZ_Exception library("(0x0B:0x0002): Controller not found\n(0x0B:0x0003): Second line");
  EXPECT_EQ(library.getMessage(),
            "(0x0B:0x0002): Controller not found\n(0x0B:0x0003): Second line\n");
  // Code 0 marks an exception that came from a text and not from the catalogue.
  EXPECT_EQ(library.getCode(), 0u);
}

TEST(QZException, CopiesKeepMessageAndCode) {
  QZ_Exception original(112u);
  QZ_Exception copy(original);
  EXPECT_EQ(copy.getMessage(), original.getMessage());
  EXPECT_EQ(copy.getCode(), 112u);
  try {
    // Throwing copies the object once more, so the handler sees a copy of a copy.
    throw copy;
  } catch (const QZ_Exception& caught) {
    EXPECT_EQ(caught.getMessage(), "Error: (CLI:112) Specified enclosure does not exist.\n");
  }
}

TEST(QZException, OtherConstructorsAndFullCopies) {
  // Checked when the test is compiled: code that catches std::exception alone lets this type pass
  // through.
  static_assert(!std::is_base_of<std::exception, QZ_Exception>::value,
                "a handler of std::exception must not catch it");
  EXPECT_EQ(QZ_Exception().getMessage(), "\n");
  EXPECT_EQ(QZ_Exception(std::string("")).getMessage(), "\n");
  EXPECT_EQ(QZ_Exception(std::string("as given")).getMessage(), "as given\n");
  QZ_Exception full("text", "first", "second", 0xDEADBEEF);
  EXPECT_EQ(full.getCode(), 0u);
  QZ_Exception copy(full);
  EXPECT_EQ(copy.getMessage(), "text\n");
  EXPECT_EQ(copy.getAuxText1(), "first");
  EXPECT_EQ(copy.getAuxText2(), "second");
  EXPECT_EQ(copy.getAuxValue(), 0xDEADBEEFu);
  EXPECT_EQ(copy.getCode(), 0u);
  QZ_Exception coded(6u);
  EXPECT_EQ(coded.getAuxText1(), "");
  EXPECT_EQ(coded.getAuxValue(), 0u);
}

}  // namespace
