#pragma once
// What a shell command prints, read whole: how the tests ask another
// program, such as python3-dbfread, what it reads in the files we wrote.
// The command says "2>&1" where its errors belong in the answer.

#include <cstdio>
#include <string>

namespace tw::testing {

inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ::pclose(pipe);
    return output;
}

}  // namespace tw::testing
