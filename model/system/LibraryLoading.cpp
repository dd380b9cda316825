/*
 * Tries dlopen on the install directory's file and, when that fails for whatever reason, examines
 * the working directory's file before loading it. The examination yields a text that is empty for
 * acceptance, so one string both decides the load and is the line printed. The install directory's
 * file goes to dlopen without that examination.
 */
#include "model/system/LibraryLoading.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/services/ReportOutput.h"

namespace {

std::string libraryFile(const std::string& directory, const std::string& name) {
  return directory + "/lib" + name + ".so";
}

// Empty when the working directory's file may be loaded, else why not.
std::string refusal(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return path + ": cannot open shared object file: " + std::strerror(errno);
  if (st.st_uid != 0 && st.st_uid != geteuid())
    return path + ": not loaded: owned by uid " + std::to_string(st.st_uid) +
           ", neither root nor the running user";
  // One write bit is enough to refuse: 0775 has the group bit 0020 and is refused, 0755 has
  // neither bit and passes.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return path + ": not loaded: writable by group or others";
  return std::string();
}

}  // namespace

void* loadRuntimeLibrary(const std::string& installDirectory, const std::string& name) {
  if (void* handle = dlopen(libraryFile(installDirectory, name).c_str(), RTLD_LAZY)) return handle;
  // For "ambrisol" this gives "./libambrisol.so"; the slash makes dlopen open that very path
  // instead of searching the library path.
  const std::string local = libraryFile(".", name);
  const std::string why = refusal(local);
  if (!why.empty()) {
    std::fprintf(consoleTextStream(), "%s\n", why.c_str());
    return nullptr;
  }
  void* handle = dlopen(local.c_str(), RTLD_LAZY);
  if (handle == nullptr) {
    // dlerror reports the latest failure, so this text is about the working directory's file, not
    // the install directory's.
    const char* text = dlerror();
    std::fprintf(consoleTextStream(), "%s\n", text != nullptr ? text : local.c_str());
  }
  return handle;
}
