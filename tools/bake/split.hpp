#pragma once
// Splits at every separator; an empty field stays (the bake's sources and its checks read alike).
#include <string>
#include <vector>

namespace bake {

inline std::vector<std::string> SplitBy(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) out.push_back(cur), cur.clear();
        else cur += c;
    }
    out.push_back(cur);
    return out;
}

}  // namespace bake
