#pragma once
// The process's own memory figures from /proc/self/status (Linux).

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status in MB (VmRSS, VmHWM); 0 where the field is missing.
inline double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    }
    return 0;
}

} // namespace bench
