#pragma once
// Test-case tables print as their name, so that ctest lists "Suite/Test/Name" and nothing more.
#include <ostream>

template <typename T>
    requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os)
{
    *os << c.name;
}
