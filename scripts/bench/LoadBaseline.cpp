// The baseline of the start-up benchmark: a program that starts, loads
// libambrisol.so (with the platform libraries it needs) and ends.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char **argv) {
  const char *library = argc > 1 ? argv[1] : "./libambrisol.so";
  void *handle = dlopen(library, RTLD_NOW);
  if (!handle) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  dlclose(handle);
  return 0;
}
