// What the targets need besides their own code when built for libFuzzer: a failed check aborts.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

namespace fuzz {

void fail(const char* condition, const char* file, int line, const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n%s\n", file, line, condition, detail.c_str());
    std::abort();
}

bool registerTarget(const char*, TargetFunction) { return true; }

} // namespace fuzz
