#include "platform/process.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace plat {

void EndProcess(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::wcout.flush();
    std::wcerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

} // namespace plat
