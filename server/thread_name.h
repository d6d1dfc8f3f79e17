// Names the calling thread (at most 15 characters show), so that top -H,
// perf and gdb tell the server's threads apart.
#pragma once

#include <pthread.h>

namespace raid_server {

inline void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace raid_server
