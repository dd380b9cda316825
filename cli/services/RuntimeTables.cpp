// Two run-time library items the program takes into itself, so that the
// link resolves its references to them and the loader has none left to
// fix up at start: the vtables of the program's abstract classes name
// __cxa_pure_virtual in about 1,100 entries, and its type descriptions
// name the vtables of the run-time's type-description classes in about
// 750 more. Fixed up at load, they were looked up and written at every
// start, dirtying some 20 pages of the program's read-only data.
//
// Linked into position-dependent programs only (cli/services/CMakeLists.txt):
// there the references below make the linker copy the three vtables into
// the program (the run-time library then uses the copies too), after which
// every reference to them is a plain link-time address.
#include <unistd.h>

#include <exception>

// A call of a pure virtual function (an object used while it is being
// built or destroyed): the run-time library's line, then std::terminate,
// as the run-time library does.
extern "C" [[noreturn]] void __cxa_pure_virtual() {
  static const char kText[] = "pure virtual method called\n";
  ssize_t written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  static_cast<void>(written);
  std::terminate();
}

// References from read-only data: the linker's cue to copy the vtables of
// the type-description classes (no class, one base, several or virtual
// bases) into the program instead of leaving each use to the loader.
asm(".section .rodata.qov_type_description_tables,\"a\"\n"
    ".balign 8\n"
    ".quad _ZTVN10__cxxabiv117__class_type_infoE\n"
    ".quad _ZTVN10__cxxabiv120__si_class_type_infoE\n"
    ".quad _ZTVN10__cxxabiv121__vmi_class_type_infoE\n"
    ".previous\n");
