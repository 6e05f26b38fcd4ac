// Resolving the exports by name, as a loader builds a module's entry table.
#include "win16/runtime/export_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "win16/base/run_stopped.h"

namespace win16 {

namespace {

bool hasProcedure(std::span<const ProgramProcedure> procedures, const std::string& name) {
    for (const ProgramProcedure& p : procedures)
        if (p.address && name == p.name) return true;
    return false;
}

}  // namespace

void checkExports(const ModuleDefinition& module, std::span<const ProgramProcedure> procedures) {
    std::vector<std::string> missing;
    // In the order of their entry ordinals, as the module definition lists them.
    std::vector<std::pair<int, std::string>> byOrdinal;
    for (const auto& [name, ordinal] : module.exports) byOrdinal.emplace_back(ordinal, name);
    std::sort(byOrdinal.begin(), byOrdinal.end());
    for (const auto& [ordinal, name] : byOrdinal)
        if (!hasProcedure(procedures, name)) missing.push_back(name + " (@" + std::to_string(ordinal) + ")");
    if (missing.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    throw RunStopped{2, "the module " + module.name + " exports " + names +
                            (missing.size() == 1 ? ", which is not a procedure of the program"
                                                 : ", which are not procedures of the program")};
}

}  // namespace win16
