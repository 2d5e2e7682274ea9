// levelcheck FILE...: see tools/levelcheck/LevelCheck.h.
#include "tools/levelcheck/LevelCheck.h"

#include <iostream>
#include <string>
#include <vector>

// Hands the arguments after the program name to the checker and returns its code once standard
// output is flushed.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> paths(argv + 1, argv + argc);
    const int code = tools::RunLevelCheck(paths, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
