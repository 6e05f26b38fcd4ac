// Walking /proc for the children of a process.
#include "bench/lock_attacks/process_tree.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace tivoran::bench {

namespace {

struct Stat {
    pid_t parent = 0;
    unsigned long long startTime = 0;
};

// Fields 4 (the parent) and 22 (the start time) of /proc/PID/stat; the name before them may
// hold spaces and parentheses, so the fields are counted from the last ')'.
std::optional<Stat> readStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = all.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream rest(all.substr(end + 2));
    std::string field;
    Stat stat;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i == 4) stat.parent = pid_t(std::atol(field.c_str()));
        if (i == 22) stat.startTime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return stat;
}

std::string readName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

std::vector<ProcessEntry> processTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all;  // pid, parent
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = pid_t(std::atol(name.c_str()));
        if (const auto stat = readStat(pid)) all.emplace_back(pid, stat->parent);
    }
    std::vector<ProcessEntry> tree;
    if (const auto stat = readStat(root)) tree.push_back({root, readName(root), stat->startTime});
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == tree[i].pid)
                if (const auto stat = readStat(pid)) tree.push_back({pid, readName(pid), stat->startTime});
    return tree;
}

ProcessEntry processNamed(pid_t root, const std::string& name) {
    const std::vector<ProcessEntry> tree = processTree(root);
    for (std::size_t i = 1; i < tree.size(); ++i)
        if (tree[i].name == name) return tree[i];
    return !tree.empty() && tree[0].name == name ? tree[0] : ProcessEntry{};
}

void signalProcess(const ProcessEntry& process, int signal) {
    if (process.pid <= 0) return;
    const auto stat = readStat(process.pid);
    if (stat && stat->startTime == process.startTime) ::kill(process.pid, signal);
}

}  // namespace tivoran::bench
